// The symbol library: every symbol the icons, tab buttons, technology pictures and flags use,
// each a Motif on a 16 x 16 grid. Symbols that stand for the same thing (food, water,
// production...) are the same wherever they appear.
//
// Stateless factories.
#pragma once

#include "content/art/Motif.h"

#include <string>

namespace art::motifs {

Motif wheat();
Motif drop();
Motif hammer();
Motif person(const Ramp& shirt);
Motif people();
Motif heart();
Motif banner(const Ramp& cloth);
Motif sun();
Motif coin();
Motif flame();
Motif clock();
Motif star(const Ramp& ramp);
Motif laurel();
Motif swords();
Motif skull();
Motif refresh();
Motif video();
Motif hoe();
Motif pot();
Motif wall();
Motif book();
Motif gear();
Motif bow();
Motif arrow();
Motif shield(const Ramp& face);
Motif horse();
Motif anvil();
Motif flask();
Motif moon();
Motif scroll();
Motif axe();
Motif spear();
Motif bricks();
Motif wheel();
Motif sword(const Ramp& blade);
Motif ingot();
Motif tower();
Motif house();
Motif ruler();
Motif waves();
Motif bucket();
Motif hand();
Motif sleep();
Motif crown();
Motif question();

// A symbol by name (the names above), for tables; an unknown name gives the question mark.
Motif byName(const std::string& name);

}  // namespace art::motifs
