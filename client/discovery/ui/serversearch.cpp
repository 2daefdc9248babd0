#include "client/discovery/ui/serversearch.h"

#include "client/core/chatsession.h"
#include "client/discovery/core/chosenserver.h"
#include "client/discovery/ui/findserv.h"
#include "client/settings/clientsettings.h"
#include "client/ui/dlgconnect.h"
#include "client/ui/frmclient.h"

namespace ClientUi {

namespace ServerSearch {

void connectFindServers(FrmClient &window, ClientDiscoverySocket &pingSock, ChatAddress chatAddress)
{
    if (!chatAddress)
        chatAddress = [&window] { return window.session().LocalIP(); };
    auto *chosen = new ChosenServer(window.session(), window.settings(), &window);
    QObject::connect(&window, &FrmClient::settingsAboutToBeSaved, chosen, &ChosenServer::takeBackUnconfirmed);
    QObject::connect(&window, &FrmClient::findServersRequested, &window,
                     [&pingSock, chatAddress, chosen](DlgConnect &connectDialog) {
                         FindServ finder(pingSock, chatAddress(), &connectDialog);
                         handChoiceOn(finder, connectDialog, *chosen);
                         finder.exec();
                     });
}

void handChoiceOn(FindServ &finder, DlgConnect &connectDialog, ChosenServer &chosen)
{
    QObject::connect(&finder, &FindServ::serverChosen, &connectDialog,
                     [&connectDialog, &chosen](const QString &address, const QString &port) {
                         chosen.choose(address, port);
                         connectDialog.setAddress(address);
                     });
}

} // namespace ServerSearch

} // namespace ClientUi
