/*
 * Keeps two non-owning, unsynchronised global pointers, so whatever is registered must be replaced
 * or cleared before it is destroyed.
 */
#include "host/Host.h"

namespace host {
namespace {
Host absentHost;
Host* installed = nullptr;
EntryPoints* registeredEntries = nullptr;
}  // namespace

Host& current() {
  return installed ? *installed : absentHost;
}
void install(Host* host) {
  installed = host;
}

EntryPoints* entryPoints() {
  return registeredEntries;
}
void setEntryPoints(EntryPoints* entries) {
  registeredEntries = entries;
}

}  // namespace host
