#include "serversearch.h"

#include "core/chatsession.h"
#include "dlgconnect.h"
#include "findserv.h"
#include "frmclient.h"
#include "settings/clientsettings.h"

namespace ServerSearch {

void connectFindServers(FrmClient &window, ClientDiscoverySocket &pingSock, ChatAddress chatAddress)
{
    if (!chatAddress)
        chatAddress = [&window] { return window.session().LocalIP(); };
    QObject::connect(&window, &FrmClient::findServersRequested, &window,
                     [&window, &pingSock, chatAddress](dlgConnect &connectDialog) {
                         FindServ finder(pingSock, chatAddress(), &connectDialog);
                         handChoiceOn(finder, connectDialog, window.settings());
                         finder.exec();
                     });
}

void handChoiceOn(FindServ &finder, dlgConnect &connectDialog, ClientSettings &settings)
{
    QObject::connect(&finder, &FindServ::serverChosen, &connectDialog,
                     [&connectDialog, &settings](const QString &address, const QString &port) {
                         settings.PortNumber = port;
                         connectDialog.setAddress(address);
                     });
}

} // namespace ServerSearch
