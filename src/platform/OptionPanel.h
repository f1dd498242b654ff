#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;

// A panel of one check box that fills it and follows all its edges, standing for one Boolean
// option. The box opens, once, when the panel is first shown rather than when it is made: the
// window that holds the panel may be built before the option is loaded.
class OptionPanel : public QWidget {
    Q_OBJECT

public:
    using BoxHandler = std::function<void(QCheckBox*)>;

protected:
    explicit OptionPanel(QWidget* parent);

    // The panel's own design: its size; the panel takes no focus, its box does.
    void applyPanelDesign(const QSize& size);
    // Adds the box, unticked, at 12 points, over the whole panel.
    QCheckBox* addCheckBox(const QString& name, const QString& caption);
    void onOpen(BoxHandler handler) { open_ = std::move(handler); }
    // Clicks only: a value set from code is not the user's choice and is not written back.
    void onAction(BoxHandler handler) { action_ = std::move(handler); }

    QCheckBox* checkBox() const { return box_; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* box_ = nullptr;
    BoxHandler open_;
    BoxHandler action_;
    bool opened_ = false;
};
