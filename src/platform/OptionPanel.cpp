/*
 * Keeps a single check box stretched over its panel and passes its first showing and its clicks to
 * the subclass's hooks.
 */
#include "OptionPanel.h"

#include "SystemFont.h"

#include <QCheckBox>
#include <QResizeEvent>

OptionPanel::OptionPanel(QWidget* parent) : QWidget(parent) {}

void OptionPanel::applyPanelDesign(const QSize& size)
{
    resize(size);
    setFocusPolicy(Qt::NoFocus);
}

QCheckBox* OptionPanel::addCheckBox(const QString& name, const QString& caption)
{
    box_ = new QCheckBox(this);
    box_->setObjectName(name);
    applySystemFont(box_, 12);
    box_->setText(caption);
    box_->setChecked(false);
    box_->setGeometry(rect());
    // clicked, unlike toggled, is not emitted by setChecked(), so boxOpened() can set the tick
    // without reaching boxClicked().
    connect(box_, &QAbstractButton::clicked, this, [this] { boxClicked(box_); });
    return box_;
}

void OptionPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Marked before the call, so a showing that boxOpened() itself causes cannot run it again.
    if (!opened_ && box_) {
        opened_ = true;
        boxOpened(box_);
    }
}

void OptionPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A layout would hold the panel to the box's size hint; the box must take any size.
    if (box_) {
        box_->setGeometry(rect());
    }
}
