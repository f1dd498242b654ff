#pragma once

#include "PresskeyMBS.h"

class X11Connection;

// Synthesised input through the XTest extension. Every call sends its events at once.
class XTestPresskey : public PresskeyMBS {
public:
    explicit XTestPresskey(X11Connection& connection);

    void MouseMove(qint32 globalx, qint32 globaly) override;
    void MouseMoveClick(qint32 globalx, qint32 globaly, bool down, bool rightdown) override;
    void MouseClick(bool down, bool rightdown) override;
    void Press() override;

private:
    void moveTo(qint32 globalx, qint32 globaly);
    void setButtons(bool left, bool right);

    X11Connection& connection_;
};
