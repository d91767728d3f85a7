/*
 * Checks the registry behind host::install and host::current: with no host, or one lacking a
 * method, calls report absence instead of failing.
 */
#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

class KeyOnlyHost : public host::Host {
public:
  std::optional<std::string> getUniqueKey() override { return "abc"; }
};

TEST(HostRegistry, WithoutAnInstalledHostEveryMethodIsAbsent) {
  // Clears the registry first, so the result does not depend on earlier tests.
  host::install(nullptr);
  EXPECT_FALSE(host::current().getUniqueKey().has_value());
  EXPECT_FALSE(host::current().sha256({1, 2, 3}).has_value());
  EXPECT_FALSE(host::current().openURL("http://127.0.0.1/"));
}

TEST(HostRegistry, InstalledHostAnswersOnlyWhatItOffers) {
  KeyOnlyHost keyHost;
  host::install(&keyHost);
  EXPECT_EQ(host::current().getUniqueKey().value_or(""), "abc");
  EXPECT_FALSE(host::current().getDeviceOrientation().has_value());
  // Uninstalls keyHost before it goes out of scope.
  host::install(nullptr);
  EXPECT_FALSE(host::current().getUniqueKey().has_value());
}

}  // namespace
