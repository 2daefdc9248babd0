#pragma once

#include "server/settings/serversettings.h"

#include <QDialog>

#include <array>

class QPushButton;
class QWidget;
class ColourSample;

namespace ServerUi {

// "Change Colors": the ten colours of the server window. Each sample shows
// its colour; a click opens the colour picker on it. "Ok" stores all ten and
// accepts (the main window then repaints with them); "Cancel" stores
// nothing; "Defaults" shows the default colours without storing them.
class FrmColors : public QDialog
{
    Q_OBJECT

public:
    explicit FrmColors(ServerSettings &settings, QWidget *parent = nullptr);

    ColourSample *sample(ServerSettings::Colour which) const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *defaultsButton() const { return m_defaults; }

    void accept() override;

private:
    static constexpr std::size_t kColourCount = 10;

    ColourSample *addSample(ServerSettings::Colour which, ColourSample *sample);
    void pickColour(ColourSample *sample);
    void showUserBackdrop();
    QString &setting(ServerSettings::Colour which);

    ServerSettings &m_settings;
    std::array<ColourSample *, kColourCount> m_samples{};
    QWidget *m_userSamples = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_defaults = nullptr;
};

} // namespace ServerUi
