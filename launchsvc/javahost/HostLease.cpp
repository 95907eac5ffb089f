#include "javahost/HostLease.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Never destroyed: an event's thread can still be returning its lease while
// the process ends and exit() runs the destructors of static objects (the
// JVM ends the process itself on a console event the handler passes on).
std::mutex& leaseMutex = *new std::mutex;
std::condition_variable& leasesReturned = *new std::condition_variable;
JavaHost* publishedHost = nullptr;
void* publishedOwner = nullptr;
int activeLeases = 0;
bool withdrawing = false;

// How long Withdraw waits for the leases still out.
constexpr std::chrono::seconds kLeaseWait{10};

}  // namespace

void HostLease::Publish(JavaHost* theHost, void* theOwner) {
  std::lock_guard<std::mutex> lock(leaseMutex);
  publishedHost = theHost;
  publishedOwner = theOwner;
}

bool HostLease::Withdraw() {
  std::unique_lock<std::mutex> lock(leaseMutex);
  withdrawing = true;
  bool returned = leasesReturned.wait_for(lock, kLeaseWait, [] { return activeLeases == 0; });
  publishedHost = nullptr;
  publishedOwner = nullptr;
  withdrawing = false;
  return returned;
}

HostLease::HostLease() {
  std::lock_guard<std::mutex> lock(leaseMutex);
  if (withdrawing || publishedHost == nullptr) return;
  itsHost = publishedHost;
  itsOwner = publishedOwner;
  ++activeLeases;
}

HostLease::~HostLease() {
  if (itsHost == nullptr) return;
  std::lock_guard<std::mutex> lock(leaseMutex);
  if (--activeLeases == 0) leasesReturned.notify_all();
}
