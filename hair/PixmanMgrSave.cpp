// PixmanMgr: the store — the own hair and its list, the traded hairs, the saved-hair records
// (whose old pictures are deleted) and the trade offers.
#include "hair/PixmanMgr.h"

#include "engine/FileUtils.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace hair {

namespace {

// The format must hold exactly one %ld, which receives i. Text beyond 47 characters is cut, which
// could make two keys equal, so formats have to stay short.
std::string key(const char* format, long i) {
  char text[48];
  std::snprintf(text, sizeof text, format, i);
  return text;
}

// Converting a double outside the int range is undefined behaviour, so the value is bounded first.
// 2.9 becomes 2, -2.9 becomes -2, 1e12 becomes INT_MAX, and NaN or infinity becomes 0.
int storedWhole(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// Writes the own hair, the drawing allowance and the list of own ids. Without an own hair its keys
// keep their former values, but the list is still written.
void PixmanMgr::savePixmanHairData() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;
  if (myHair_) {
    store->setLongForKey("hair_my", myHair_->id);
    store->setIntegerForKey("hair_my_w", myHair_->width);
    store->setIntegerForKey("hair_my_h", myHair_->height);
    store->setIntegerForKey("hair_my_x", myHair_->x);
    store->setIntegerForKey("hair_my_y", myHair_->y);
    // Pixel keys left by an earlier, larger hair are not removed. They do no harm because loadData
    // reads only width times height of them.
    for (std::size_t i = 0; i < myHair_->pixels.size(); ++i) {
      store->setIntegerForKey(key("hair_my_pixel_%ld", static_cast<long>(i)), myHair_->pixels[i]);
    }
    store->setBoolForKey("hair_my_png", myHair_->imageFlag);
    store->setIntegerForKey("hair_gridcount", canvas_.gridAllowance());
  }
  store->setIntegerForKey("ohaircount", static_cast<int>(ownHairs_.size()));
  for (std::size_t i = 0; i < ownHairs_.size(); ++i) {
    store->setLongForKey(key("ohair_%ld", static_cast<long>(i)), ownHairs_[i]);
  }
  store->flush();
}

void PixmanMgr::removeSavedHairFile(long id) const {
  // A configured directory gets its slash here, while the engine's path is used as it comes. With
  // neither, the method stops, since a bare file name would point into the working directory.
  const std::string dir = !services_.writableDir.empty() ? services_.writableDir + "/"
                                                         : engine::FileUtils::getInstance()->getWritablePath();
  if (dir.empty()) return;
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, so loading goes on.
  std::filesystem::remove(dir + getPixmanFilename(id), ec);  // already gone: nothing to do
}

// Replaces the state in memory with what the store holds. Without a store only the hair table is
// cleared. The store must be checked before loadTrade and loadOffers, which use it unchecked.
void PixmanMgr::loadData() {
  hairs_.clear();
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;

  newLevel_ = store->getBoolForKey("hair_newlv", false);

  myHair_.reset();
  const std::int64_t myId = store->getLongForKey("hair_my", 0);
  // An id of 0 means no own hair was stored. A hair not yet numbered by the server has kUnsentId,
  // so it is still restored.
  if (myId != 0) {
    const int w = store->getIntegerForKey("hair_my_w", 0);
    const int h = store->getIntegerForKey("hair_my_h", 0);
    // A stored size no canvas can have is damage: the hair is not rebuilt from it (and nothing
    // of that size is allocated); the canvas then starts afresh.
    if (w >= 0 && h >= 0 && w <= PixmanSetting::kMaxSide && h <= PixmanSetting::kMaxSide) {
      auto own = PixmanHair::create();
      own->id = static_cast<long>(myId);
      own->width = w;
      own->height = h;
      own->x = store->getIntegerForKey("hair_my_x", 0);
      own->y = store->getIntegerForKey("hair_my_y", 0);
      // The level is not among the stored values, so the hair takes the manager's current one.
      own->level = level_;
      own->pixels.resize(static_cast<std::size_t>(w * h));
      for (int i = 0; i < w * h; ++i) {
        own->pixels[static_cast<std::size_t>(i)] = store->getIntegerForKey(key("hair_my_pixel_%ld", i), 0);
      }
      own->imageFlag = store->getBoolForKey("hair_my_png", false);
      myHair_ = own;
    }
    // The allowance is written together with the own hair, so it is read only when there is one. A
    // negative value counts as 0.
    canvas_.setGridAllowance(std::max(0, store->getIntegerForKey("hair_gridcount", 1)));
  }

  loadTrade();

  // One reading of the clock serves the whole loop, so all records are judged at the same moment.
  const long current = static_cast<long>(now());
  savedHairs_.clear();
  const std::int64_t saved = store->getLongForKey("hairsavecount", 0);
  for (long i = 0; i < saved; ++i) {
    const std::int64_t id = store->getLongForKey(key("hairsave_%ld", i), 0);
    if (id == 0) break;  // no record here: the count is larger than what was written
    SavedPixmanHair record;
    record.id = static_cast<long>(id);
    record.level = store->getIntegerForKey(key("hairsave_%ld_lv", i), 0);
    record.width = store->getIntegerForKey(key("hairsave_%ld_w", i), 0);
    record.height = store->getIntegerForKey(key("hairsave_%ld_h", i), 0);
    record.x = store->getFloatForKey(key("hairsave_%ld_x", i), 0.0f);
    record.y = store->getFloatForKey(key("hairsave_%ld_y", i), 0.0f);
    record.time = static_cast<long>(store->getLongForKey(key("hairsave_%ld_time", i), 0));
    // A record aged 604799 seconds is kept; at 604800, seven full days, it is left out and its
    // picture is deleted.
    if (current - record.time <= kSavedHairLife) {
      savedHairs_[record.id] = record;
    } else {
      removeSavedHairFile(record.id);
    }
  }

  ownHairs_.clear();
  const int own = store->getIntegerForKey("ohaircount", 0);
  for (int i = 0; i < own; ++i) {
    const std::int64_t id = store->getLongForKey(key("ohair_%ld", i), 0);
    if (id == 0) break;
    ownHairs_.push_back(static_cast<long>(id));
  }
  // The list keeps the newest four.
  if (ownHairs_.size() > kOwnHairListSize) {
    // With six stored ids the first two go, because newer ids are at the end.
    ownHairs_.erase(ownHairs_.begin(), ownHairs_.end() - static_cast<std::ptrdiff_t>(kOwnHairListSize));
  }

  loadOffers();
}

// Each traded hair is a hair id and its owner's id under the same number. Reading stops at the
// first missing hair id, so a count that is too large adds no empty entries.
void PixmanMgr::loadTrade() {
  zkextension::EncryptMgr* store = services_.store;
  tradeHairs_.clear();
  const std::int64_t count = store->getLongForKey("hairtradecount", 0);
  refreshCount_ = std::max(0, store->getIntegerForKey("refreshtradecount", 0));
  for (long i = 0; i < count; ++i) {
    const std::int64_t hairId = store->getLongForKey(key("tradehair_%ld", i), 0);
    if (hairId == 0) break;
    const std::int64_t owner = store->getLongForKey(key("tradehair_%ld_acid", i), 0);
    tradeHairs_.push_back(TradeHair::create(static_cast<long>(owner), static_cast<long>(hairId)));
  }
}

// Restores the four offers with their bought marks, or leaves the list empty when they are too
// old. offerTime_ takes the stored time in both cases.
void PixmanMgr::loadOffers() {
  zkextension::EncryptMgr* store = services_.store;
  offers_.clear();
  offerTime_ = static_cast<long>(store->getLongForKey("td_time", 0));
  // Offers stored at 1000 are restored up to 1599 and dropped from 1600 on.
  if (offerTime_ + kOfferLife < static_cast<long>(now())) return;
  for (int i = 0; i < 4; ++i) {
    auto d = TradeDetail::create(store->getIntegerForKey(key("td_type_%ld", i), 0),
                                 storedWhole(store->getDoubleForKey(key("td_count_%ld", i), 0.0)),
                                 store->getIntegerForKey(key("td_stype_%ld", i), 0),
                                 storedWhole(store->getDoubleForKey(key("td_scount_%ld", i), 0.0)));
    d->bought = store->getBoolForKey(key("td_buy_%ld", i), false);
    offers_.push_back(d);
  }
}

}  // namespace hair
