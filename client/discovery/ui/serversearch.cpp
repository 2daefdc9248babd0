/*
 * Opens the server search when the client window asks for it and carries the choice back to the
 * connect dialog and the settings.
 */
#include "client/discovery/ui/serversearch.h"

#include "client/core/chatsession.h"
#include "client/discovery/ui/findserv.h"
#include "client/settings/clientsettings.h"
#include "client/ui/dlgconnect.h"
#include "client/ui/frmclient.h"

namespace ClientUi {

namespace ServerSearch {

void connectFindServers(FrmClient &window, ClientDiscoverySocket &pingSock, ChatAddress chatAddress)
{
    // The default reads the session's address at each request, not once at setup, so a changed
    // address is picked up.
    if (!chatAddress)
        chatAddress = [&window] { return window.session().LocalIP(); };
    QObject::connect(&window, &FrmClient::findServersRequested, &window,
                     [&window, &pingSock, chatAddress](DlgConnect &connectDialog) {
                         FindServ finder(pingSock, chatAddress(), &connectDialog);
                         // Must be connected before exec(), which returns only after the dialog
                         // has closed and the choice has been signalled.
                         handChoiceOn(finder, connectDialog, window.settings());
                         finder.exec();
                     });
}

void handChoiceOn(FindServ &finder, DlgConnect &connectDialog, ClientSettings &settings)
{
    QObject::connect(&finder, &FindServ::serverChosen, &connectDialog,
                     [&connectDialog, &settings](const QString &address, const QString &port) {
                         // The port goes to the settings and only the address to the dialog. The
                         // settings are held by reference and must outlive this connection, which
                         // ends with either dialog.
                         settings.PortNumber = port;
                         connectDialog.setAddress(address);
                     });
}

} // namespace ServerSearch

} // namespace ClientUi
