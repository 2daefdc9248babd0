#pragma once

#include "common/core/panesink.h"

class Announcer;

// A pane in front of the shown one that hands every whole line appended to
// it, with its topic, to an Announcer, and passes everything on unchanged.
// While nobody listens (a program with no screen reader, the server under
// load) it only passes things on.
class AnnouncingPane final : public PaneSink
{
public:
    // Both must outlive this pane.
    AnnouncingPane(PaneSink &shown, Announcer &announcer);

    void setRunColour(Bgr colour) override;
    void setRunBold(bool bold) override;
    void append(const QString &text) override;
    void clear() override;
    void setLineTopic(LineTopic topic) override;
    QString plainText() const override;
    QString selectedText() const override;

private:
    PaneSink &m_shown;
    Announcer &m_announcer;
    QString m_line; // the line appended so far
    LineTopic m_topic = LineTopic::News;
};
