/*
 * Lets the operator try out colours on small models of the chat pane and the user list before
 * storing them. The colours being edited live in the samples: the constructor fills these from the
 * settings, and the picker and the "Defaults" button change the samples alone. accept() is the one
 * place that writes them back to the shared settings record. The samples sit in an array indexed
 * by the colour's enum value, so loops can run over them by number. After a change the backdrop of
 * the user list is worked out again, because it depends on three of the colours.
 */
#include "server/ui/frmcolors.h"

#include "common/ui/colours.h"
#include "common/ui/coloursample.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/taborder.h"
#include "server/ui/userpanel.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ServerUi {

namespace {

using C = ServerSettings::Colour;

// The chat sample is about as wide as the pane's lines are long.
constexpr int kChatSampleWidthPx = 240;
constexpr int kUserSampleWidthPx = 130;

} // namespace

FrmColors::FrmColors(ServerSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_ok(DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("Command1"), DialogButtons::Enter::Presses, this))
    , m_cancel(DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("Command2"), DialogButtons::Enter::PassesOn,
                                   this))
    , m_defaults(DialogButtons::make(QStringLiteral("Defaults"), QStringLiteral("Command3"),
                                     DialogButtons::Enter::PassesOn, this))
{
    setObjectName(QStringLiteral("frmColors"));
    setWindowTitle(QStringLiteral("Change Colors"));
    using Shows = ColourSample::Shows;

    // The chat pane in small: four lines on the pane's background, and the
    // input line below it.
    auto *background = addSample(C::Background, new ColourSample(QString(), Shows::Background, this));
    background->setObjectName(QStringLiteral("BgColorLabel"));
    background->setToolTip(QStringLiteral("Click To Change Background Color"));
    background->setFrameShape(QFrame::StyledPanel);
    background->setFixedWidth(kChatSampleWidthPx);
    // The layout belongs to the background sample itself, so the four text samples lie on it and
    // are seen against the colour it shows.
    auto *chatLines = new QVBoxLayout(background);
    chatLines->setContentsMargins(8, 6, 8, 6);
    chatLines->setSpacing(2);
    const struct
    {
        C which;
        const char *name;
        const char *caption;
        const char *toolTip;
    } textSamples[] = {
        {C::NormalText, "NormTextLabel", "<Normal> Text", "Click To Change Normal Text Color"},
        {C::Message, "MsgsLabel", "Messages From Users", "Click To Change Msg Color"},
        {C::ServerMessage, "SvrMsgsLabel", "*** Server Messages", "Click To Change Server Msg Color"},
        {C::RemoteText, "RemoteTextLabel", "<Remote> Text", "Click To Change Remote Text Color"},
    };
    for (const auto &t : textSamples) {
        auto *sample =
            addSample(t.which, new ColourSample(QString::fromLatin1(t.caption), Shows::TextColour, background));
        sample->setObjectName(QString::fromLatin1(t.name));
        sample->setToolTip(QString::fromLatin1(t.toolTip));
        DialogStyle::makeBold(*sample);
        chatLines->addWidget(sample, 0, Qt::AlignLeft);
    }
    chatLines->addStretch();

    auto *sendBack = addSample(C::SendBack, new ColourSample(QString(), Shows::Background, this));
    sendBack->setObjectName(QStringLiteral("SendBackLabel"));
    sendBack->setToolTip(QStringLiteral("Click To Change Text To Send Background Color"));
    sendBack->setFrameShape(QFrame::StyledPanel);
    sendBack->setFixedWidth(kChatSampleWidthPx);
    auto *sendLine = new QHBoxLayout(sendBack);
    sendLine->setContentsMargins(6, 3, 6, 3);
    auto *sendFore =
        addSample(C::SendFore, new ColourSample(QStringLiteral("Text To Send"), Shows::TextColour, sendBack));
    sendFore->setObjectName(QStringLiteral("SendForeLabel"));
    sendFore->setToolTip(QStringLiteral("Click To Change Text To Send Color"));
    sendLine->addWidget(sendFore, 0, Qt::AlignLeft);

    auto *chat = new QVBoxLayout;
    chat->setSpacing(6);
    chat->addWidget(background, 1);
    chat->addWidget(sendBack);

    // The user list in small, on the backdrop the user panel takes for
    // these colours.
    auto *usersHeading = new QLabel(QStringLiteral("Users"), this);
    DialogStyle::makeBold(*usersHeading);
    m_userSamples = new QWidget(this);
    // A plain child widget does not paint its own background by default. Without this the palette
    // colour set by showUserBackdrop() would not be seen.
    m_userSamples->setAutoFillBackground(true);
    m_userSamples->setFixedWidth(kUserSampleWidthPx);
    auto *userLines = new QVBoxLayout(m_userSamples);
    userLines->setContentsMargins(8, 6, 8, 6);
    userLines->setSpacing(4);
    const struct
    {
        C which;
        const char *name;
        const char *caption;
    } userSamples[] = {
        {C::NormalUser, "NormUsers", "Normal Users"},
        {C::Operator, "Operators", "Operators"},
        {C::ConnectingUser, "conuserlabel", "Connecting Users"},
    };
    for (const auto &u : userSamples) {
        auto *sample =
            addSample(u.which, new ColourSample(QString::fromLatin1(u.caption), Shows::TextColour, m_userSamples));
        sample->setObjectName(QString::fromLatin1(u.name));
        QFont font = sample->font();
        // The same size as the names in the user panel, so the sample gives a true impression of
        // how readable a colour is there.
        font.setPointSizeF(UserPanel::kNamePointSize);
        font.setBold(true);
        sample->setFont(font);
        sample->setContentsMargins(3, 0, 3, 0); // room for a plate, as in the panel
        userLines->addWidget(sample, 0, Qt::AlignLeft);
    }
    userLines->addStretch();
    auto *users = new QVBoxLayout;
    users->setSpacing(4);
    users->addWidget(usersHeading);
    users->addWidget(m_userSamples, 1);

    auto *samples = new QHBoxLayout;
    samples->setSpacing(14);
    samples->addLayout(chat);
    samples->addLayout(users);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    layout->addLayout(samples);
    layout->addLayout(DialogButtons::row({m_ok, m_cancel, m_defaults}));

    // This needs every slot of the array filled, so it comes after the last addSample() call; an
    // enum value without a sample would leave a null pointer here.
    for (std::size_t i = 0; i < kColourCount; ++i) {
        ColourSample *sample = m_samples.at(i);
        // A stored text that is not a colour shows as that setting's default. The record keeps the
        // odd text until "Ok", which then replaces it with the default shown.
        sample->setColour(BgrColour::parseOr(setting(C(i)), ServerSettings::defaultColour(C(i))));
        connect(sample, &ColourSample::clicked, this, [this, sample] { pickColour(sample); });
    }
    // Needs the colours of the three user samples, so it follows the loop that sets them.
    showUserBackdrop();

    // The samples as they are read, the buttons (made first) after them.
    QList<QWidget *> chain;
    for (C which : {C::Background, C::NormalText, C::Message, C::ServerMessage, C::RemoteText, C::SendBack, C::SendFore,
                    C::NormalUser, C::Operator, C::ConnectingUser})
        chain.append(sample(which));
    chain.append({m_ok, m_cancel, m_defaults});
    SetTabChain(chain);

    connect(m_ok, &QPushButton::clicked, this, &FrmColors::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the samples change here. "Cancel" afterwards still leaves the stored colours as they
    // were.
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        for (std::size_t i = 0; i < kColourCount; ++i)
            m_samples.at(i)->setColour(ServerSettings::defaultColour(C(i)));
        showUserBackdrop();
    });
    DialogStyle::makeFixed(*this);
}

ColourSample *FrmColors::addSample(ServerSettings::Colour which, ColourSample *sample)
{
    // The enum's values run from 0 (ConnectingUser) to 9 (ServerMessage), which are the indexes of
    // the ten slots. A new colour therefore needs a larger kColourCount, a sample in the
    // constructor and a case in setting(). Returning the sample lets the constructor create,
    // register and keep it in one statement.
    m_samples.at(std::size_t(which)) = sample;
    return sample;
}

ColourSample *FrmColors::sample(ServerSettings::Colour which) const
{
    return m_samples.at(std::size_t(which));
}

// Gives a reference into the settings record, so the constructor can read through it and accept()
// can assign through it. The switch has no default case, which lets a compiler warn when a new
// enum value is not handled.
QString &FrmColors::setting(ServerSettings::Colour which)
{
    switch (which) {
    case C::ConnectingUser: return m_settings.ConnectingUserColor;
    case C::Background: return m_settings.BackgroundColor;
    case C::Message: return m_settings.MessageColor;
    case C::RemoteText: return m_settings.RemoteTextColor;
    case C::SendBack: return m_settings.SendBackColor;
    case C::SendFore: return m_settings.SendForeColor;
    case C::NormalText: return m_settings.NormalTextColor;
    case C::Operator: return m_settings.OperatorColor;
    case C::NormalUser: return m_settings.NormalUserColor;
    case C::ServerMessage: return m_settings.ServerMessageColor;
    }
    // Tells the compiler that the cases above are complete. Reaching it with a value outside the
    // enum is undefined behaviour, so callers must pass a number below kColourCount.
    Q_UNREACHABLE();
}

void FrmColors::pickColour(ColourSample *sample)
{
    // The picker is a child of this dialog: should the dialog go while the
    // picker is open, both are gone and nothing more is touched.
    const QPointer<QColorDialog> picker = new QColorDialog(Colours::toQColor(sample->colour()), this);
    const int result = picker->exec();
    if (!picker)
        return;
    const QColor chosen = picker->selectedColor();
    // The picker would otherwise live on as a child until this dialog is destroyed, one more for
    // each click. Its colour is read first.
    delete picker;
    // A cancelled picker leaves the sample as it was.
    if (result != QDialog::Accepted || !chosen.isValid())
        return;
    sample->setColour(Colours::fromQColor(chosen));
    // Run for any sample, since the one just changed may be one of the three the backdrop depends
    // on.
    showUserBackdrop();
}

void FrmColors::showUserBackdrop()
{
    // The backdrop is chosen for the three name colours together, so changing one of them can also
    // change the surroundings of the other two.
    const Bgr backdrop = UserPanel::backdropFor(sample(C::NormalUser)->colour(), sample(C::Operator)->colour(),
                                                sample(C::ConnectingUser)->colour());
    QPalette p = m_userSamples->palette();
    p.setColor(QPalette::Window, Colours::toQColor(backdrop));
    m_userSamples->setPalette(p);
    // Each name as the panel draws it, on a plate where it needs one.
    for (C which : {C::NormalUser, C::Operator, C::ConnectingUser}) {
        ColourSample *name = sample(which);
        const Bgr plate = UserPanel::plateFor(name->colour(), backdrop);
        // A plate equal to the backdrop would be invisible, so that answer stands for no plate and
        // clears one set earlier.
        name->setPlate(plate == backdrop ? std::nullopt : std::optional<Bgr>(plate));
    }
}

void FrmColors::accept()
{
    // The texts are stored before the base class closes the dialog, so a caller that sees Accepted
    // finds the new colours in the record. Colours that were not touched are written again too, in
    // the form toSetting() gives them.
    for (std::size_t i = 0; i < kColourCount; ++i)
        setting(C(i)) = BgrColour::toSetting(m_samples.at(i)->colour());
    QDialog::accept();
}

} // namespace ServerUi
