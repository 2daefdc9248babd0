/*
 * Builds the colour dialog as a working preview. A sample takes its colour from the settings when
 * it is made and from then on holds the pending choice itself. A click leads to pickColour, which
 * changes that one sample, and restoreDefaults refills the samples in the same way. The settings
 * are written in store alone, which the Ok button runs before closing, so Cancel has nothing to
 * undo. These methods share m_samples, indexed by the Colour value; the constructor must fill all
 * nine entries, because store and restoreDefaults dereference them without a null check.
 */
#include "client/ui/frmcolors.h"

#include "common/ui/colours.h"
#include "common/ui/coloursample.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/taborder.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// The preview of the pane and of the input line under it.
constexpr int kPreviewWidthPx = 330;
constexpr int kPaneHeightPx = 130;
constexpr int kInputHeightPx = 28;

} // namespace

// The settings are kept by reference and read again by store, so they must outlive the dialog.
FrmColors::FrmColors(ClientSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmColors"));
    setWindowTitle(QStringLiteral("Change Colors"));

    // The pane is itself the sample for the background colour. It has no caption of its own; the
    // text samples are its children, laid out on top of it.
    ColourSample *pane = addSample(Colour::Background, QString(), QStringLiteral("BgColorLabel"),
                                   QStringLiteral("Click To Change Background Color"), this);
    pane->setFixedSize(kPreviewWidthPx, kPaneHeightPx);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFrameShadow(QFrame::Sunken);

    auto *paneSamples = new QGridLayout(pane);
    paneSamples->setContentsMargins(10, 8, 10, 8);
    paneSamples->setVerticalSpacing(6);
    ColourSample *localName =
        addSample(Colour::LocalName, QStringLiteral("<Local Name>"), QStringLiteral("LocNameLabel"),
                  QStringLiteral("Click To Change Local Name Color"), pane);
    ColourSample *normalText =
        addSample(Colour::NormalText, QStringLiteral("Normal Text"), QStringLiteral("NormTextLabel"),
                  QStringLiteral("Click To Change Normal Text Color"), pane);
    ColourSample *remoteName =
        addSample(Colour::RemoteName, QStringLiteral("<Remote Name>"), QStringLiteral("RemNameLabel"),
                  QStringLiteral("Click To Change Remote Name Color"), pane);
    ColourSample *remoteText =
        addSample(Colour::RemoteText, QStringLiteral("Remote Text"), QStringLiteral("RemoteTextLabel"),
                  QStringLiteral("Click To Change Remote Text Color"), pane);
    ColourSample *messages = addSample(Colour::Message, QStringLiteral("Messages From Other Users"),
                                       QStringLiteral("MsgsLabel"), QStringLiteral("Click To Change Msg Color"), pane);
    ColourSample *serverMessages =
        addSample(Colour::ServerMessage, QStringLiteral("*** Server Messages"), QStringLiteral("SvrMsgsLabel"),
                  QStringLiteral("Click To Change Server Msg Color"), pane);
    // Drawn as the pane draws them: names and server lines in bold.
    for (ColourSample *boldSample : {localName, remoteName, serverMessages})
        DialogStyle::makeBold(*boldSample);
    paneSamples->addWidget(localName, 0, 0);
    paneSamples->addWidget(normalText, 0, 1);
    paneSamples->addWidget(remoteName, 1, 0);
    paneSamples->addWidget(remoteText, 1, 1);
    // The two long captions span both columns, so their length does not push the second column of
    // the rows above to the right.
    paneSamples->addWidget(messages, 2, 0, 1, 2);
    paneSamples->addWidget(serverMessages, 3, 0, 1, 2);
    // Column 1 and the empty row 4 take up the spare room, which keeps the captions together at
    // the top left.
    paneSamples->setColumnStretch(1, 1);
    paneSamples->setRowStretch(4, 1);

    ColourSample *input = addSample(Colour::SendBack, QString(), QStringLiteral("SendBackLabel"),
                                    QStringLiteral("Click To Change Text To Send Background Color"), this);
    input->setFixedSize(kPreviewWidthPx, kInputHeightPx);
    input->setFrameShape(QFrame::StyledPanel);
    input->setFrameShadow(QFrame::Sunken);
    auto *inputSamples = new QHBoxLayout(input);
    inputSamples->setContentsMargins(10, 0, 10, 0);
    inputSamples->addWidget(addSample(Colour::SendFore, QStringLiteral("Text To Send"), QStringLiteral("SendForeLabel"),
                                      QStringLiteral("Click To Change Text To Send Color"), input));
    // The stretch holds the caption at the left end and leaves the rest of the line showing the
    // input background.
    inputSamples->addStretch();

    using DialogButtons::Enter;
    m_ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("Command1"), Enter::Presses, this);
    m_cancel = DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("Command2"), Enter::PassesOn, this);
    m_defaults = DialogButtons::make(QStringLiteral("Defaults"), QStringLiteral("Command3"), Enter::PassesOn, this);
    // Storing comes before accept, so slots connected directly to coloursStored run while the
    // dialog is still open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        store();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_defaults, &QPushButton::clicked, this, &FrmColors::restoreDefaults);

    // The samples are made in the order they are read; the buttons (made
    // after them) follow from the row's left end.
    SetTabChain({sample(Colour::SendFore), m_defaults, m_ok, m_cancel});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pane);
    layout->addWidget(input);
    layout->addSpacing(6);
    layout->addLayout(DialogButtons::row({m_defaults}, {m_ok, m_cancel}));
    DialogStyle::makeFixed(*this);
}

// Makes one sample, shows the stored colour in it, wires its click and registers it. Call it once
// for each colour: a second call would take over the entry in m_samples, and store would then
// ignore the first sample although it is still on view. The Qt parent owns the sample.
ColourSample *FrmColors::addSample(Colour which, const QString &caption, const QString &objectName,
                                   const QString &toolTip, QWidget *parent)
{
    // Background and SendBack colour a whole area; the other seven colour the caption's text.
    const bool area = which == Colour::Background || which == Colour::SendBack;
    auto *sample =
        new ColourSample(caption, area ? ColourSample::Shows::Background : ColourSample::Shows::TextColour, parent);
    sample->setObjectName(objectName);
    sample->setToolTip(toolTip);
    sample->setColour(m_settings.colour(which));
    // The colour is captured by value because the click comes long after this call has returned.
    connect(sample, &ColourSample::clicked, this, [this, which] { pickColour(which); });
    m_samples[size_t(which)] = sample;
    return sample;
}

void FrmColors::pickColour(Colour which)
{
    ColourSample *target = sample(which);
    // The picker starts from the sample, not from the settings, so a second pick continues from
    // the first even though nothing is stored yet.
    QColorDialog picker(Colours::toQColor(target->colour()), this);
    picker.setObjectName(QStringLiteral("CommonDialog1"));
    if (picker.exec() == QDialog::Accepted && picker.selectedColor().isValid())
        target->setColour(Colours::fromQColor(picker.selectedColor()));
}

// Writes all nine colours, changed or not, and signals only after the loop, so a listener never
// reads a half-updated set.
void FrmColors::store()
{
    // The cast needs the Colour values to run from 0 to 8 without gaps. A new colour needs a
    // higher kColourCount and its own addSample call.
    for (int i = 0; i < kColourCount; ++i)
        m_settings.setColour(Colour(i), m_samples[size_t(i)]->colour());
    Q_EMIT coloursStored();
}

// The defaults stay pending like a picked colour: Ok stores them, Cancel leaves the stored colours
// as they were.
void FrmColors::restoreDefaults()
{
    for (int i = 0; i < kColourCount; ++i)
        m_samples[size_t(i)]->setColour(ClientSettings::defaultColour(Colour(i)));
}

} // namespace ClientUi
