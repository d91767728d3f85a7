/*
 * Supplies the data the war tests run on: a small catalogue parsed from JSON text and a player
 * built over it. Tests create the catalogue first, then the player, and set the army by writing
 * straight into the player's state.
 */
#include "war/support/WarFixture.h"

namespace wartest {

// Items (29 columns): id, group, name, second name, icon, build time, costs (food, water,
// production, prayer, population), five spare integers, limits raised, attack, hit points, two
// spare decimals, picture x, y, scale, rotation.
static const char* const kCatalogueJson = R"({"d":[
 [],
 [[0,"t_r0","r0.png"],[1,"t_r1","r1.png"],[2,"t_r2","r2.png"],[3,"t_r3","r3.png"],[4,"t_r4","r4.png"],
  [5,"t_r5","r5.png"],[6,"t_r6","r6.png"],[7,"t_r7","r7.png"],[8,"t_r8","r8.png"]],
 [[0,"t_p0","p0.png"],[1,"t_p1","p1.png"],[2,"t_p2","p2.png"],[3,"t_p3","p3.png"],[4,"t_p4","p4.png"],[5,"t_p5","p5.png"]],
 [[4,3,"t_i4","t_i4d","mapitem/i4.png",20,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,10.0,30.0,0.5,0.5,0.5,0.5,1.5,0.5],
  [5,3,"t_i5","t_i5d","mapitem/i5.png",20,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,6.0,10.0,0.5,0.5,0.5,0.5,1.5,0.5],
  [6,3,"t_i6","t_i6d","mapitem/i6.png",20,0,0,8,0,0,0,0,0,0,0,0,0,0,0,0,12.0,15.0,0.5,0.5,0.5,0.5,1.5,0.5],
  [12,3,"t_i12","t_i12d","mapitem/i12.png",20,5,5,5,0,0,0,0,0,0,0,0,0,0,0,0,8.0,20.0,0.5,0.5,0.5,0.5,1.5,0.5],
  [15,3,"t_i15","t_i15d","mapitem/i15.png",20,0,0,20,0,0,0,0,0,0,0,0,0,0,0,0,30.0,10.0,0.5,0.5,0.5,0.5,1.5,0.5],
  [16,8,"t_i16","t_i16d","i16.png",100,0,0,50,0,0,0,0,0,0,0,0,0,0,0,0,50.0,100.0,0.5,0.5,0.5,0.5,1.5,0.5],
  [23,2,"t_i23","t_i23d","i23.png",60,20,20,20,0,0,0,0,0,0,0,10,10,10,5,5,0.5,0.5,0.5,0.5,0.5,0.5,1.5,0.5]],
 [], [], [], [], [], [], []
]})";

// Parses the text anew at each call, so every caller owns a separate catalogue.
std::unique_ptr<catalogue::GameSettingMgr> makeCatalogue() {
  return catalogue::GameSettingMgr::createFromJsonText(kCatalogueJson);
}

// The player receives a plain pointer, so the caller must keep the catalogue alive as long as the
// player. The device clock is fixed, which keeps results independent of the real time.
std::unique_ptr<simulation::PlayerMgr> makePlayer(const catalogue::GameSettingMgr* items) {
  simulation::PlayerMgr::Services services;
  services.catalogue = items;
  services.deviceClock = [] { return 1700000000u; };
  return std::make_unique<simulation::PlayerMgr>(std::move(services));
}

// Soldiers are held in job slot 4. The item map is replaced, not merged, so an empty map removes
// all weapons.
void setArmy(simulation::PlayerMgr& player, double soldiers, std::map<int, double> items) {
  player.mutableState().jobs[4] = soldiers;
  player.mutableState().items = std::move(items);
}

}  // namespace wartest
