#pragma once
// One sentence row of the reading page: word cells of three lines (English, Chinese meaning,
// phonetic transcription) placed left to right until the row is full, with hover hit testing.
// A cell is as wide as its widest line, so no line is ever cut; a long meaning is shortened
// at a sense boundary first. Sizes are twips inside the row's drawing area.
#include "reader/core/clsNovelValue.h"
#include "reader/view/clsNovelWord.h"
#include "reader/view/clsStringPrint.h"

#include <QWidget>
#include <vector>

class PictureArea;
class QLabel;

class ctlSentence : public QWidget {
    Q_OBJECT
public:
    static constexpr double designWidth = 9870;
    static constexpr double rowHeight = 795;
    static inline const QString phoneticFont = QStringLiteral("Kingsoft Phonetic Plain");

    // `settings` is the program's display settings, read on every add and redraw.
    ctlSentence(const clsNovelValue* settings, QWidget* parent = nullptr);
    ~ctlSentence() override;

    bool AddWord(const std::shared_ptr<clsStoryWord>& word);
    bool AddPunctuation(const std::shared_ptr<clsPunctuation>& mark);
    void Refsh();
    void Clear();
    void HideActive();
    void SetShowRowState(bool show);
    bool showRowState() const { return bShow_; }
    PictureArea* getViewControl() const { return picPrint_; }
    bool IsFull() const { return isFull_; }

    // The row's width in twips; its height stays rowHeight.
    void setRowWidth(double width);
    double rowWidth() const { return width_; }
    const std::vector<clsNovelWord>& cells() const { return cells_; }
    int hoverIndex() const { return hoverIndex_; }
    // Draws the row as it stands onto another surface (a printed page), placed by the caller.
    void drawTo(clsStringPrint& surface) const;

    // The lines a cell shows with the current settings; an empty line is not shown.
    struct CellText {
        QString english, meaning, phonetic;
    };
    CellText textOf(const clsNovelWord& cell) const;

signals:
    void MouseMoveWord(clsStoryWord* sWord, qint32 pLeft);
    void WorkAreaMouseRightClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeDrawingArea();
    qint16 measure(const CellText& text, qint16& englishWidth);
    void drawCell(clsStringPrint& s, const clsNovelWord& cell, const CellText& text) const;
    QString styled(const QString& english) const;
    bool showsChinese(const clsStoryWord& word) const;
    void hitTest(double px, double py);
    void labelClicked();
    void placeLabel(const clsNovelWord& cell);
    QLabel* caption();

    const clsNovelValue* settings_;
    PictureArea* picPrint_;
    QLabel* labCaption_ = nullptr;
    int hoverIndex_ = 0;  // 1-based cell under the highlight, 0 for none
    clsStringPrint surface_;
    std::vector<clsNovelWord> cells_;
    double width_ = designWidth;
    bool isFull_ = false;
    bool bShow_ = false;
    double right_ = 0;  // right edge of the widest-reaching cell so far
};
