#pragma once

#include <QString>

#include <functional>

class ChosenServer;
class ClientDiscoverySocket;

namespace ClientUi {

class FindServ;
class FrmClient;
class DlgConnect;

// The connect dialog's "Find Servers": "Select A Server" opens modally over
// the dialog and searches, from the client's PingSock, the network of the
// chat address. A chosen server's address goes into the dialog's address box
// and its port into PortNumber, the port of the next connection; the
// settings file keeps them once a connection to them has succeeded
// (ChosenServer).
namespace ServerSearch {

// The address whose /24 network is searched.
using ChatAddress = std::function<QString()>;

// Every "Find Servers" of the window's connect dialog from now on. Without
// `chatAddress` the search starts from the session's LocalIP; tests search
// from loopback. The window and the socket must outlive each other's use:
// the socket is the window's own.
void connectFindServers(FrmClient &window, ClientDiscoverySocket &pingSock, ChatAddress chatAddress = {});

// What a choice in `finder` does: the address into the connect dialog, the
// port into the settings through `chosen`.
void handChoiceOn(FindServ &finder, DlgConnect &connectDialog, ChosenServer &chosen);

} // namespace ServerSearch

} // namespace ClientUi
