#pragma once
// The reading surface: one page of the document as a white sheet on a desk, with sentence
// rows stacked down it, a header and footer band, scroll bars, and the word card under the
// hovered word. Read with the keyboard too: the keys scroll the sheet and turn its pages, and a
// word cursor walks the words and opens the card. Sizes are twips.
#include "reader/core/PageCollection.h"
#include "reader/core/clsNovelValue.h"
#include "reader/view/clsStringPrint.h"

#include <QWidget>
#include <vector>

class PictureArea;
class QFrame;
class QPaintDevice;
class QScrollBar;
class QSettings;
class QTreeWidget;
class clsDocument;
class clsSearchWord;
class clsSpeaker;
class clsWord;
class ctlMouseWheel;
class ctlSentence;
class myWordControl;

class ctlTarnlow : public QWidget {
    Q_OBJECT
public:
    static constexpr double pageWidth = 11904, pageHeight = 16834;
    static constexpr double rowLeft = 75, firstRowTop = 800, rowSpacing = 1.4, wheelStep = 200;
    // The banner in the header and footer.
    static const QString& banner();

    explicit ctlTarnlow(const clsNovelValue* settings, QWidget* parent = nullptr);
    ~ctlTarnlow() override;

    void Clear();
    void NewDocumnet() { Clear(); }
    void AddWord(const std::shared_ptr<clsStoryWord>& sWord);
    void AddPun(const std::shared_ptr<clsPunctuation>& mark);
    void RefshPageNum();
    // Lays the page out again from what it was given, where it is scrolled to: a meaning that
    // changed may make its cell wider and move the words after it.
    void relayout();
    void refshScollb();
    qint16 Page() const { return page_; }
    void setPage(qint16 page);
    void SetPageShow(bool bTop);
    void SetShowRowState(bool bShow);
    bool bShowEditModule() const { return editMode_; }
    void setbShowEditModule(bool show);
    bool bIsFull() const { return full_; }

    clsDocument* oDocument = nullptr;
    // Handed to the word card: the dictionary whose pairings its choices weigh, the speaker
    // that reads a word aloud. Either may be null.
    void setDictionary(clsSearchWord* dictionary);
    void setSpeaker(clsSpeaker* speaker);

    qint32 PageStyle() const { return pageStyle_; }
    void setPageStyle(qint32 style);
    qint32 ModeStyle() const { return modeStyle_; }
    void setModeStyle(qint32 style);
    qint32 PageSize() const { return pageSize_; }
    void setPageSize(qint32 code);
    qint16 Orientation() const { return surface_.Orientation() ? surface_.Orientation() : orientation_; }
    void setOrientation(qint16 orientation);
    // The stored properties live in the program's settings; changes are written back there.
    void bindSettings(QSettings* settings);

    // Drawing and printing on the page's own surface.
    clsStringPrint& surface() { return surface_; }
    void PrintStringToRech(bool bLine, double pX, double pY, const QString& pStr, qint16& pWidth, qint16& pHeight) {
        surface_.PrintStringToRech(bLine, pX, pY, pStr, pWidth, pHeight, true);
    }
    void EndPage();
    void BrowClear() { surface_.EndPage(); }
    void SetPrinter(QPaintDevice* objpPrint);
    // Draws the page as shown (decoration and rows) onto `printer`'s active target, scaled
    // down to fit the paper when the page is longer than it.
    void printPage(clsStringPrint& printer) const;

    // What the page holds and where things are, for the program and its tests.
    int rowCount() const { return int(rows_.size()); }
    ctlSentence* row(int i) const { return rows_[size_t(i)]; }
    double rowTop(int i) const { return rowTops_[size_t(i)]; }
    double pageHeightTwips() const { return pageHeight_; }
    QPointF pageTopLeft() const { return {pageLeft_, pageTop_}; }
    QScrollBar* verticalBar() const { return tbsco_; }
    QScrollBar* horizontalBar() const { return lrsco_; }
    myWordControl* wordCard() const { return myWord_; }
    PictureArea* pageArea() const { return picView_; }
    QWidget* desk() const { return picDesk_; }
    int lastHoveredRow() const { return lastHover_; }
    // Scrolls as one wheel notch does (ctlMouseWheel's directions).
    void wheelNotch(int direction);

    // The word cursor: a row and a cell of it (0-based), or -1 for none.
    int cursorRow() const { return cursorRow_; }
    int cursorCell() const { return cursorCell_; }
    QFrame* wordCursor() const { return cursorFrame_; }
    // Moves the cursor to the next (or previous) word of the page, scrolling it into view; with
    // no cursor yet, to the first (or last) word in view. False when there is none to go to.
    bool moveCursor(bool forward);
    // Opens the card on the word under the cursor and hands it the keyboard.
    void openCardAtCursor();
    // The view's height in pixels that shows `rows` whole rows at once (scrolled into the text).
    int heightForRows(int rows) const;
    // Where a menu raised from the keyboard opens: by the word cursor, else the view's corner.
    QPoint keyboardMenuPoint() const;

signals:
    void SelectChinese();
    // A word card action changed the document.
    void DocumentChanged();
    void WorkAreaMouseRightClick();
    // The page menu asked for from the keyboard (the Menu key, Shift+F10).
    void PageMenuKey();
    // Page Down past the sheet's bottom (forward) or Page Up past its top: the next page.
    void TurnPage(bool forward);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    double tw(int pixels) const;
    int px(double twips) const;
    void layoutView();
    void clearRows();
    void startNewRow(bool forced);
    void placePendingRow(bool grow);
    void checkFull();
    void setPageHeight(double height);
    void movePage();
    void drawDecoration(clsStringPrint& s, double width, double height) const;
    void hovered(int rowIndex, clsStoryWord* word, qint32 left);
    void rightClick();
    void hideCard();
    // Keeps the card by its word as the page moves: below it, above it when there is no room
    // below, inside the desk; hidden once the word has left the desk.
    void placeCard();
    // Scrolls by `twips` (negative: up), stopping at the ends; false when already there.
    bool scrollBy(double twips);
    void scrollRowIntoView(int row);
    void scrollByRow(bool down);
    std::pair<int, int> findCell(const clsStoryWord* word) const;  // (row, cell), or -1s
    void showCursor();
    void describePage();
    void cardChose(qint32 id, qint32 position, bool forAll);
    void cardDeleted(qint32 englishRow, qint32 position);
    // Occurrences of `word` on the page without a choice of their own show the word's first
    // meaning again; the page is laid out again when it holds one.
    void followWord(const clsWord* word);
    bool hasOwnChoice(const clsStoryWord& occurrence) const;
    void startWheel(QWidget* device);
    void persist(const QString& key, const QVariant& value);

    const clsNovelValue* settings_;
    QTreeWidget* NovelTree_;
    QWidget* picDesk_;
    PictureArea* picView_;
    QScrollBar* tbsco_;
    QScrollBar* lrsco_;
    myWordControl* myWord_;
    ctlMouseWheel* wheel_;
    clsStringPrint surface_;
    std::vector<ctlSentence*> rows_;
    std::vector<ctlSentence*> spareRows_;  // rows of an earlier page, kept hidden for the next
    int indexOf(const ctlSentence* row) const;
    std::vector<double> rowTops_;
    std::vector<std::variant<std::shared_ptr<clsStoryWord>, std::shared_ptr<clsPunctuation>>> items_;  // as given
    ctlSentence* current_ = nullptr;
    qint16 rowWords_ = 0;
    bool newRow_ = false;
    int lastHover_ = 0;
    bool full_ = false;
    bool editMode_ = false;
    qint16 page_ = 0;
    qint32 pageStyle_ = 0, modeStyle_ = 0, pageSize_ = 9;
    qint16 orientation_ = 1;
    double pageWidth_ = pageWidth, pageHeight_ = pageHeight;
    double pageLeft_ = 200, pageTop_ = 100;
    QSettings* store_ = nullptr;
    int cardRow_ = -1;     // the row of the word the card belongs to
    qint32 cardLeft_ = 0;  // that word's left inside its row
    int cursorRow_ = -1, cursorCell_ = -1;
    QFrame* cursorFrame_;
};
