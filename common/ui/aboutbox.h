#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// "About": the product's name in large bold letters, its version, an
// "Introduction" button that opens the help at its topic, and "OK".
// It carries its owner's window icon.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    struct Content
    {
        QString productName;         // "Parlino", "Parlino Dedicated Server"
        QString introductionToolTip; // empty: none
        QString helpFile;            // "parlino.hlp", "parlinos.hlp"
        int helpContext = 0;         // 2000, 2
        bool darkGrey = false;       // the client's box is dark grey
    };

    // The version every about box shows after "Version : ".
    static QString version() { return QStringLiteral("1.0"); }

    AboutBox(const Content &content, QWidget *owner);

    QLabel *productLabel() const { return m_product; }
    QPushButton *introductionButton() const { return m_introduction; }
    QPushButton *okButton() const { return m_ok; }

private:
    Content m_content;
    QLabel *m_product = nullptr;
    QPushButton *m_introduction = nullptr;
    QPushButton *m_ok = nullptr;
};
