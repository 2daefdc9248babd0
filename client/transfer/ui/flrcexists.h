#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace ClientUi {

// "File Already Exists": the file being received has a name that is taken in
// the save folder. Text1 starts with that name; "OK" gives Text1's content
// (a new name, or the same one to overwrite). Closed any other way (Escape,
// the close box) it gives no name: the existing file is kept and the file is
// not received. Only "OK" replaces anything.
class FlrcExists : public QDialog
{
    Q_OBJECT

public:
    // Text1 takes at most this many characters.
    static constexpr int kMaxNameLength = 200;

    static inline const QString Prompt =
        QStringLiteral("The File Being Received Already Exists! Rename The File, Or Click \"OK\" To Overwrite.");

    explicit FlrcExists(const QString &nameOfFile, QWidget *parent = nullptr);

    // The name to save under, once "OK" was pressed; nothing otherwise.
    std::optional<QString> fileName() const { return m_fileName; }

    QLineEdit *nameBox() const { return m_text; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;

private:
    std::optional<QString> m_fileName;
    QLineEdit *m_text = nullptr; // Text1
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
