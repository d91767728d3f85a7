/*
 * Builds the object rows of a panel mode from the player, the catalogue and a snapshot of the
 * tutorial. The caller takes the gates first and passes them in, so the list itself never asks the
 * tutorial. Rows are appended in display order, as new objects on each call.
 */
#include "screens/management/ItemLists.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/management/ItemRules.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"

namespace screens::item_lists {

// The gates are copies of the tutorial's answers, so they must be taken again once the tutorial
// moves on.
Gates gatesOf(simulation::TutorialMgr* tutorial) {
  Gates gates;
  if (!tutorial) return gates;
  gates.prayJob = tutorial->showsPrayJob();
  gates.soldierJob = tutorial->showsSoldierJob();
  gates.toolGroups = tutorial->showsToolGroups();
  return gates;
}

namespace {
// A null `available` lists the whole group; otherwise items the player can't have yet are skipped.
void addGroup(Objects& out, const catalogue::GameSettingMgr& catalogue, int group,
              const simulation::PlayerMgr* available) {
  for (const auto& item : catalogue.getItemGroup(group)) {
    if (available && !available->isItemAvailable(item->getId())) continue;
    out.push_back(catalogue::ObjectType::createItem(item->getId()));
  }
}
}  // namespace

Objects objectsForMode(int mode, const simulation::PlayerMgr& player, const catalogue::GameSettingMgr& catalogue,
                       const Gates& gates) {
  Objects out;
  switch (mode) {
    case item_rules::kModeJobs:
      out.push_back(catalogue::ObjectType::createFoodArrange());
      out.push_back(catalogue::ObjectType::createWaterArrange());
      out.push_back(catalogue::ObjectType::createProductionArrange());
      if (gates.prayJob) out.push_back(catalogue::ObjectType::createPrayArrange());
      if (gates.soldierJob) out.push_back(catalogue::ObjectType::createSoldierArrange());
      break;
    case item_rules::kModeInternal:
      addGroup(out, catalogue, 2, nullptr);
      if (gates.toolGroups) {
        for (int group : {4, 5, 6}) addGroup(out, catalogue, group, nullptr);
      }
      break;
    case item_rules::kModeTroop:
      addGroup(out, catalogue, 3, &player);
      addGroup(out, catalogue, 8, &player);
      break;
    case item_rules::kModeResearch:
      // Ids are taken as the player gives them, without removing duplicates, and the two loops put
      // the researchable ones on top.
      for (int id : player.getNextTechList()) out.push_back(catalogue::ObjectType::createTech(id));
      for (int id : player.getTechList()) out.push_back(catalogue::ObjectType::createTech(id));
      break;
    default:
      break;
  }
  return out;
}

}  // namespace screens::item_lists
