/*
 * Builds one flat list of image paths from a fixed part and several numbered families. The first
 * call of all() runs build(), which in turn asks tabBases() for the tab buttons, so that list is
 * initialised on demand, whatever the order of calls. Both lists are function-local statics: they
 * are built once, and later calls return references to the same constant vectors.
 */
#include "content/art/CodeImageNames.h"

#include <cstdio>

namespace art {

namespace {

// The pattern must hold exactly one integer conversion, since it goes straight to snprintf. The
// buffer keeps 63 characters and longer names would be cut; "land/cloud%02d.png" with 2 gives
// "land/cloud02.png".
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

std::vector<std::string> build() {
  // Names that follow no counted loop are listed here by hand. Similar names in different folders
  // are separate pictures: "btn_research.png" is not one of the "ico/btn/btn_research" tab
  // pictures added below.
  std::vector<std::string> names = {
      "bg_main.png",
      "logo/logo.png",
      "logo/logo_victory.png",
      "logo/logo_rob.png",
      "logo/logo_slay.png",
      "ico/btn/btn_snd01.png",
      "ico/btn/btn_snd02.png",
      "ico/btn/btn_rate.png",
      "ico/btn/but_help.png",
      "ico/btn/btn_options.png",
      "ico/resource/ico_food.png",
      "ico/resource/ico_water.png",
      "ico/resource/ico_product.png",
      "ico/resource/ico_pop.png",
      "ico/resource/ico_gold.png",
      "ico/resource/ico_god.png",
      "ico/resource/ico_faith.png",
      "ico/resource/ico_ad.png",
      "ico/resource/ico_refresh.png",
      "ico/resource/ico_time.png",
      "ico/resource/ico_member.png",
      "ico/resource/ico_victory.png",
      "ico/resource/ico_win.png",
      "ico/resource/ico_killed.png",
      "ico/pop/pop_food.png",
      "ico/pop/pop_water.png",
      "ico/pop/pop_production.png",
      "ico/pop/pop_soldier.png",
      "ico/pop/pop_unemployed.png",
      "ico/item/itm_hoe.png",
      "ico/item/itm_pot.png",
      "ico/item/itm_hammer.png",
      "ico/item/itm_wall.png",
      "ui/ui_attention.png",
      "ui/ui_load01.png",
      "ui/ui_load02.png",
      "ui/ui_butbox01.png",
      "ui/ui_butbox02.png",
      "ui/ui_optbut01.png",
      "ui/ui_optbut02.png",
      "ui/ui_txtbox01b.png",
      "ui/ui_txtbox02b.png",
      "ui/ui_itembar.png",
      "ui/ui_itembar01.png",
      "ui/ui_itemadd.png",
      "ui/ui_itemdeduct.png",
      "ui_common/bClose.png",
      "ui_common/iAdvframe.png",
      "btn_ad.png",
      "btn_enable.png",
      "btn_gold.png",
      "btn_gold01.png",
      "btn_pageup.png",
      "btn_research.png",
      "dlg_clan.png",
      "dlg_defense.png",
      "dlg_items.png",
      "dlg_ppl.png",
      "dlg_room.png",
      "dlg_tech.png",
      "dlg_tools.png",
      "dlg_trade.png",
      "dlg_unemploy.png",
      "dlg_unusedhair.png",
      "dlg_weapon.png",
      "dlgselect01.png",
      "dlgselect02.png",
      "land/death.png",
      "land/grass01.png",
      "land/green02ba.png",
      "land/hill01.png",
      "land/hill02.png",
      "land/sky_dark.png",
      "land/sky_light.png",
      "land/stone06.png",
      "land/tree01.png",
      "land/tree02b.png",
      "land/tree03a.png",
      "pixman/hair_attrpix00.png",
      "pixman/hairbrush_bg.png",
      "pixman/hairbrush_body.png",
      "pixman/hairbrush_color.png",
      "pixman/hairbrush_eraser.png",
      "pixman/hairtrade_bg.png",
      "pixman/pixhead_00.png",
      "pixman/pixhead_01.png",
      "pixman/pixhead_01a.png",
      "pixman/pixhead_02.png",
      "pixman/pixhead_02a.png",
      "pixman/pixman_body.png",
      "pixman/pixman_body_a.png",
  };
  // Nine bases with two pictures each add 18 names, so a new tab button needs only a new entry in
  // tabBases().
  for (const std::string& base : CodeImageNames::tabBases()) {
    names.push_back(base + "00.png");
    names.push_back(base + "01.png");
  }
  // The loop bounds are inclusive and are the only record of how many pictures a family has; %02d
  // pads to two digits, so the flags run from clanflag01 to clanflag20.
  for (int n = 1; n <= 20; ++n) names.push_back(numbered("ico/clanflag/clanflag%02d.png", n));
  for (int n = 1; n <= 3; ++n) names.push_back(numbered("land/cloud%02d.png", n));
  // The bubbles count from 00, unlike the other families in these loops, which start at 01.
  for (int n = 0; n <= 2; ++n) names.push_back(numbered("ui/ui_talkbubble%02d.png", n));
  // These are the only names in the list with a .jpg ending.
  for (int n = 1; n <= 7; ++n) names.push_back(numbered("ad/ad%02d.jpg", n));
  return names;
}

}  // namespace

const std::vector<std::string>& CodeImageNames::tabBases() {
  // Entries carry neither number nor extension, because build() appends "00.png" and "01.png"
  // directly to them.
  static const std::vector<std::string> bases = {
      "ico/btn/btn_clicker", "ico/btn/btn_pop",      "ico/btn/btn_home",    "ico/btn/btn_weapon", "ico/btn/btn_war",
      "ico/btn/btn_clan",    "ico/btn/btn_research", "ico/btn/btn_setting", "ico/btn/btn_hair",
  };
  return bases;
}

const std::vector<std::string>& CodeImageNames::all() {
  // Initialisation of a local static runs once even when several threads make the first call
  // together, so no lock is needed.
  static const std::vector<std::string> names = build();
  return names;
}

}  // namespace art
