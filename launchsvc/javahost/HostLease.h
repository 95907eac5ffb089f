// The Java host for the length of the work of a thread that can outlive the
// host's owner: a stop, a request for the process information, a console
// event.
#ifndef LAUNCHSVC_JAVAHOST_HOSTLEASE_H
#define LAUNCHSVC_JAVAHOST_HOSTLEASE_H

class JavaHost;

// A lease holds the published host, and its owner, until it goes out of
// scope; it holds nothing once Withdraw has begun.
class HostLease {
 public:
  // Makes theHost, a part of theOwner, the one that leases give.
  static void Publish(JavaHost* theHost, void* theOwner);
  // Gives out no lease from now on and waits up to 10 s for those given
  // before. True when they all came back; false when some are still out:
  // the host and its owner must then be left to the ending process, not
  // freed under their holders.
  static bool Withdraw();

  HostLease();
  ~HostLease();
  HostLease(const HostLease&) = delete;
  HostLease& operator=(const HostLease&) = delete;

  explicit operator bool() const { return itsHost != nullptr; }
  JavaHost* operator->() const { return itsHost; }
  JavaHost& operator*() const { return *itsHost; }
  void* Owner() const { return itsOwner; }

 private:
  JavaHost* itsHost = nullptr;
  void* itsOwner = nullptr;
};

#endif
