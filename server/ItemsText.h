// ItemsText: a list of item amounts as one text column ("id:amount" pairs separated by spaces,
// amounts in their shortest exact form), so both backends keep a shown army's items alike.
#pragma once

#include "server/StorageRecords.h"

#include <string>
#include <vector>

namespace server {

std::string itemsText(const std::vector<ItemAmount>& items);
// The pairs of such a text; a pair that does not read is left out.
std::vector<ItemAmount> itemsFromText(const std::string& text);

}  // namespace server
