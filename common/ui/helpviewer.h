#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// The help window of both programs: the HTML pages compiled in under
// ":/help", shown in a QTextBrowser with back, forward and contents buttons.
//
// The programs ask for a help file and a topic number, as they always have:
// the client "parlino.hlp" at topic 2000, the server "parlinos.hlp" at help
// context 2. Each help file has one window; asking again brings it to the
// front at the new topic.
//
// The window is a top-level window of its own (no parent), so a modal dialog
// that opens help (the about box's "Introduction") does not block it. It
// closes when its owner is destroyed and never keeps the program running.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    // The page for a topic; an unknown topic gives the help file's contents
    // page, an unknown help file an empty URL.
    static QUrl topicUrl(const QString &helpFile, int context);

    // Opens (or reuses) the window of helpFile at the topic. Returns it, or
    // nullptr for an unknown help file.
    static HelpViewer *showHelp(const QString &helpFile, int context, QWidget *owner);

    void showPage(const QUrl &page);
    QUrl currentPage() const;
    QTextBrowser *browser() const { return m_browser; }

private:
    explicit HelpViewer(const QUrl &contents);

    QUrl m_contents;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
};
