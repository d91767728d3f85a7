#include "server/Refusals.h"

namespace server {

using namespace reply;

void Refusals::answer(int command, CommandContext& ctx) {
  switch (command) {
    case 77:
    case 78: ctx.replies.add(194, entries(i(kImplausible))); break;
    case 79: ctx.replies.add(179, entries(u(0), i(kClanFeeUnpaid), i(0), s("00000000"))); break;
    case 85: ctx.replies.add(185, entries(i(kImplausible))); break;
    case 88: ctx.replies.add(188, entries(i(kImplausible), u(0))); break;
    default: break;
  }
}

bool Refusals::count(const std::string& reason, CommandContext& ctx) {
  ReportCheckRecord record = ctx.storage.findReportCheck(ctx.accountId).value_or(ReportCheckRecord{});
  record.accountId = ctx.accountId;
  ++record.refusals;
  record.lastReason = reason;
  record.lastRefusedAt = ctx.now;
  return ctx.storage.putReportCheck(record);
}

bool Refusals::refuse(int command, const std::string& reason, CommandContext& ctx) {
  answer(command, ctx);
  return count(reason, ctx);
}

} // namespace server
