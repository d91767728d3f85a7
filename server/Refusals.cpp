/*
 * Queues the refusal reply and records the refusal against the sender. refuse answers before it
 * counts, so the reply is in the list even when storage fails.
 */
#include "server/Refusals.h"

#include "server/RefusalReply.h"

#include "net/protocol/CommandIds.h"

namespace server {

namespace cmd = net::protocol;

using namespace reply;

void Refusals::answer(int command, CommandContext& ctx) {
  if (command == cmd::request::kCreateClan) {
    // RefusalReply would answer this request with the bad-text error, so the unpaid fee is handled
    // before it.
    ctx.replies.add(cmd::reply::kCreateClan, entries(u(0), i(cmd::createClanError::kFeeUnpaid), i(0), s("00000000")));
    return;
  }
  RefusalReply::add(command, ctx.replies);
}

bool Refusals::count(const std::string& reason, CommandContext& ctx) {
  ctx.refusals.push_back({ctx.command, reason, true, 0});
  // A sender without a record starts from an empty one; an existing record keeps its other fields.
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

}  // namespace server
