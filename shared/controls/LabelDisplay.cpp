/*
 * Passes text and repaints on to the label, and does nothing once the label is deleted.
 */
#include "shared/controls/LabelDisplay.h"

#include <QLabel>

void LabelDisplay::setCaption(const QString& text) {
    if (label_) label_->setText(text);
}

void LabelDisplay::refresh() {
    if (label_) label_->repaint();
}
