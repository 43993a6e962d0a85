// A small X session manager (XSMP over ICE) for the end-to-end test of a session's end: it
// listens, prints the address for SESSION_MANAGER, registers the clients that connect and, once
// the trigger file exists, ends the session as a logout does: SaveYourself with shutdown, then
// Die to every client that is done saving. It exits when the last client has closed.
// Usage: tolvane_test_session_manager TRIGGER_FILE. Each step is printed on its own line.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<IceConn> connections;
int clients = 0;  // registered and not closed
bool registered_any = false;
bool ending = false;
std::vector<SmsConn> sessions;

void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

Bool AcceptLocalHost(char* /*host_name*/) { return True; }

Status RegisterClient(SmsConn conn, SmPointer, char* previous_id) {
  std::free(previous_id);
  char* id = SmsGenerateClientID(conn);
  if (!id) return 0;
  SmsRegisterClientReply(conn, id);
  std::free(id);
  sessions.push_back(conn);
  ++clients;
  registered_any = true;
  Say("registered");
  // Every new client saves once at once, as XSMP asks.
  SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
  return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void SaveYourselfDone(SmsConn conn, SmPointer, Bool success) {
  Say(success ? "saved" : "save failed");
  if (ending) {
    Say("die");
    SmsDie(conn);
  }
}

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  IceConn ice = SmsGetIceConnection(conn);
  std::erase(sessions, conn);
  SmsCleanUp(conn);
  // Closed once the messages at hand are done; the loop then lets it go.
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  --clients;
  Say("closed");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks,
                 char** /*failure*/) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TRIGGER_FILE\n", argv[0]);
    return 2;
  }
  char error[256] = {};
  if (!SmsInitialize("tolvane-test", "1", NewClient, nullptr, AcceptLocalHost, sizeof error,
                     error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AcceptLocalHost);
  char* address = IceComposeNetworkIdList(count, listeners);
  std::printf("SESSION_MANAGER=%s\n", address);
  std::fflush(stdout);
  std::free(address);

  for (;;) {
    if (!ending && registered_any && access(argv[1], F_OK) == 0) {
      ending = true;
      Say("ending");
      for (SmsConn conn : sessions) {
        SmsSaveYourself(conn, SmSaveGlobal, True, SmInteractStyleNone, False);
      }
    }
    if (registered_any && clients == 0) {
      for (IceConn conn : connections) IceCloseConnection(conn);
      IceFreeListenObjs(count, listeners);
      return 0;
    }
    std::vector<pollfd> fds;
    for (int i = 0; i < count; ++i) {
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    }
    for (IceConn conn : connections) fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
    if (poll(fds.data(), fds.size(), 200) < 0) continue;
    // The connections that were watched, before any new one is accepted.
    const std::size_t watched = connections.size();
    for (std::size_t k = 0; k < watched; ++k) {
      if (!(fds[count + k].revents & (POLLIN | POLLHUP))) continue;
      const IceProcessMessagesStatus status = IceProcessMessages(connections[k], nullptr, nullptr);
      if (status == IceProcessMessagesIOError) {
        IceSetShutdownNegotiation(connections[k], False);
        IceCloseConnection(connections[k]);
      }
      if (status != IceProcessMessagesSuccess) {
        connections.erase(connections.begin() + static_cast<long>(k));
        break;
      }
    }
    for (int i = 0; i < count; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      IceAcceptStatus status;
      IceConn conn = IceAcceptConnection(listeners[i], &status);
      if (!conn) continue;
      while (IceConnectionStatus(conn) == IceConnectPending) {
        if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) break;
      }
      if (IceConnectionStatus(conn) == IceConnectAccepted) {
        connections.push_back(conn);
      } else {
        IceCloseConnection(conn);
      }
    }
  }
}
