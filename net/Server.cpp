/*
 * Builds reference-counted servers; creation goes through the factory alone.
 */
#include "net/Server.h"

namespace net {

engine::RefPtr<Server> Server::create(std::string baseAddress) {
  // The constructor is private, so make_unique-style helpers can't reach it.
  return engine::RefPtr<Server>::adopt(new Server(std::move(baseAddress)));
}

}  // namespace net
