#pragma once

#include "client/settings/clientsettings.h"

#include <QDialog>

#include <array>

class ColourSample;
class QPushButton;

namespace ClientUi {

// "Change Colors": a preview of the chat pane and the input line in the nine
// colours of the settings. Clicking a sample opens the colour picker on its
// colour; "Ok" stores all nine and says so (coloursStored), so the main
// window repaints its controls at once. "Cancel" stores nothing; "Defaults"
// only changes the samples.
class FrmColors : public QDialog
{
    Q_OBJECT

public:
    using Colour = ClientSettings::Colour;
    static constexpr int kColourCount = 9;

    FrmColors(ClientSettings &settings, QWidget *parent = nullptr);

    ColourSample *sample(Colour which) const { return m_samples[size_t(which)]; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *defaultsButton() const { return m_defaults; }

Q_SIGNALS:
    void coloursStored();

private:
    ColourSample *addSample(Colour which, const QString &caption, const QString &objectName, const QString &toolTip,
                            QWidget *parent);
    // The colour picker, opened on the sample's colour; cancelled, it keeps it.
    void pickColour(Colour which);
    void store();
    void restoreDefaults();

    ClientSettings &m_settings;
    std::array<ColourSample *, kColourCount> m_samples{};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_defaults = nullptr;
};

} // namespace ClientUi
