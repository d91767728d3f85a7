// AcceptQueue: the task queue the HTTP library's accept loop hands each new socket to. Taking a
// connection in is quick (it is parked with the pool's poller at once), so it runs on the
// accepting thread itself; the queue's life, from the loop's start to its end, is the pool's.
#pragma once

#include "server/ConnectionPool.h"

#include <httplib.h>

#include <functional>

namespace server {

class AcceptQueue : public httplib::TaskQueue {
public:
  explicit AcceptQueue(ConnectionPool& pool) : pool_(pool) { pool_.start(); }
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override { pool_.stop(); }

private:
  ConnectionPool& pool_;
};

}  // namespace server
