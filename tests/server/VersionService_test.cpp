/*
 * Checks the one-line answer built from the settings, either the version or the maintenance
 * notice, and that a running service gives the new answer after update.
 */
#include "server/VersionService.h"

#include <gtest/gtest.h>

namespace {

using server::VersionService;
using server::VersionSettings;

TEST(VersionService, AnswersTheVersionNumberAfterTheKey) {
  VersionSettings s;
  s.clientVersion = 15;
  EXPECT_EQ(VersionService::replyText(s), "SAVERSION:15");
  s.clientVersion = 7;
  EXPECT_EQ(VersionService::replyText(s), "SAVERSION:7");
}

TEST(VersionService, MaintenanceAnswersTitleNewlineMessage) {
  VersionSettings s;
  s.maintenance = true;
  s.maintenanceTitle = "Servicing";
  // The message has a line break of its own, which must pass through unchanged after the one that
  // ends the title.
  s.maintenanceMessage = "Back at noon\nthanks";
  EXPECT_EQ(VersionService::replyText(s), "SACLOSE:Servicing\nBack at noon\nthanks");
}

TEST(VersionService, UpdateSwapsTheAnswer) {
  // Default settings mean version 15 and no maintenance.
  VersionService service(VersionSettings{});
  EXPECT_FALSE(service.maintenance());
  EXPECT_EQ(service.reply(), "SAVERSION:15");
  VersionSettings closed;
  closed.maintenance = true;
  closed.maintenanceTitle = "A";
  closed.maintenanceMessage = "B";
  service.update(closed);
  EXPECT_TRUE(service.maintenance());
  EXPECT_EQ(service.reply(), "SACLOSE:A\nB");
}

}  // namespace
