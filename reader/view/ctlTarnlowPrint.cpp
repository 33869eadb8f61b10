// The page's size, style and orientation, kept in the settings, and printing it.
#include "reader/view/ctlTarnlow.h"

#include "common/MessageBox.h"
#include "reader/view/PictureArea.h"
#include "reader/view/ctlSentence.h"

#include <QPrinter>
#include <QSettings>
#include <algorithm>

// Keeps the page's size, style and orientation in members and in a settings store, and prints the
// page's rows. Each setter writes its value through persist and then calls refshScollb so that the
// desk's layout follows. bindSettings reads a store with writing turned off, then attaches it so
// that later changes are saved. printPage scales the page to fit the paper and draws each visible
// row at its place on the page.
void ctlTarnlow::EndPage() {
    surface_.EndPage();
    surface_.ClearPage();
}

void ctlTarnlow::SetPrinter(QPaintDevice* objpPrint) {
    if (!objpPrint) {
        // A null device is reported to the user and the printer is left as it was.
        common::showMessage(QStringLiteral("Print Can not Null!"));
        return;
    }
    // Only a QPrinter is accepted; any other paint device is reported and ignored.
    auto* printer = dynamic_cast<QPrinter*>(objpPrint);
    if (!printer) {
        common::showMessage(QStringLiteral("Param is not Print Device!"));
        return;
    }
    surface_.setMyPrinter(printer);
}

void ctlTarnlow::setPageStyle(qint32 style) {
    pageStyle_ = style;
    persist(QStringLiteral("PageStyle"), style);
    refshScollb();
}

void ctlTarnlow::setModeStyle(qint32 style) {
    modeStyle_ = style;
    persist(QStringLiteral("ModeStyle"), style);
    refshScollb();
}

void ctlTarnlow::setPageSize(qint32 code) {
    surface_.setPageSize(qint16(code));
    // With a printer attached, the page takes the view's current size, and the stored code becomes
    // whatever size the surface now reports.
    if (surface_.myPrinter()) {
        pageWidth_ = tw(picView_->width());
        pageHeight_ = tw(picView_->height());
        code = surface_.PageSize();
    }
    pageSize_ = code;
    persist(QStringLiteral("PageSize"), code);
    refshScollb();
}

void ctlTarnlow::setOrientation(qint16 orientation) {
    orientation_ = orientation;
    surface_.setOrientation(orientation);
    persist(QStringLiteral("Orientation"), orientation);
    // The page size is applied again so that the page's width and height follow the new
    // orientation.
    setPageSize(pageSize_);
}

void ctlTarnlow::persist(const QString& key, const QVariant& value) {
    // Nothing is saved until bindSettings has attached a store.
    if (store_) store_->setValue(key, value);
}

void ctlTarnlow::bindSettings(QSettings* settings) {
    store_ = nullptr;  // reading must not write back half-read values
    if (settings) {
        setToolTip(settings->value(QStringLiteral("ToolTipText"), QString()).toString());
        setEnabled(settings->value(QStringLiteral("Enabled"), true).toBool());
        // The size is read before the orientation because setOrientation reapplies pageSize_. The
        // defaults are size 9, mode 0, orientation 1 and style 0.
        pageSize_ = settings->value(QStringLiteral("PageSize"), 9).toInt();
        modeStyle_ = settings->value(QStringLiteral("ModeStyle"), 0).toInt();
        setOrientation(qint16(settings->value(QStringLiteral("Orientation"), 1).toInt()));
        setPageStyle(settings->value(QStringLiteral("PageStyle"), 0).toInt());
    }
    // The store is attached only now, so later changes are saved but the values just read are not
    // written back.
    store_ = settings;
}

void ctlTarnlow::printPage(clsStringPrint& printer) const {
    const double paperWidth = printer.Width(), paperHeight = printer.Height();
    // Paper with no area prints nothing.
    if (paperWidth <= 0 || paperHeight <= 0) return;
    // Scale never exceeds 1: a page is shrunk to fit the paper but never enlarged. For paper 12000
    // wide and a page 16000 wide (with the height fitting), the scale is 0.75.
    const double scale = std::min({1.0, paperWidth / pageWidth_, paperHeight / pageHeight_});
    // The left offset centres the page and is divided by the scale because placement offsets are
    // given before scaling. With paper 12000, page 8000 and scale 1, left is 2000.
    const double left = (paperWidth - pageWidth_ * scale) / 2 / scale;
    printer.setPlacement({left, 0}, scale);
    drawDecoration(printer, pageWidth_, pageHeight_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->isHidden()) continue;
        const QPointF area(rowLeft + tw(rows_[i]->getViewControl()->x()), rowTops_[i] + tw(rows_[i]->getViewControl()->y()));
        printer.setPlacement({left + area.x() , area.y()}, scale);
        rows_[i]->drawTo(printer);
    }
    // The placement is reset so that later drawing on the printer is neither shifted nor scaled.
    printer.setPlacement({0, 0}, 1.0);
}
