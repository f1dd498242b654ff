#pragma once

#include <QWidget>

class QCheckBox;

// A panel of one check box that fills it and follows all its edges, standing for one Boolean
// option. The box opens, once, when the panel is first shown rather than when it is made: the
// window that holds the panel may be built before the option is loaded.
class OptionPanel : public QWidget {
    Q_OBJECT

protected:
    explicit OptionPanel(QWidget* parent);

    // The panel's own design: its size; the panel takes no focus, its box does.
    void applyPanelDesign(const QSize& size);
    // Adds the box, unticked, at 12 points, over the whole panel.
    QCheckBox* addCheckBox(const QString& name, const QString& caption);
    QCheckBox* checkBox() const { return box_; }

    // Runs once, at the panel's first showing.
    virtual void boxOpened(QCheckBox* box) = 0;
    // Clicks only: a value set from code is not the user's choice and is not written back.
    virtual void boxClicked(QCheckBox* box) = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* box_ = nullptr;
    bool opened_ = false;
};
