/*
 * Builds the markup strings the translator splices into a page: a link and a search form that
 * carry a word-list path, a fixed banner, and an expandable outline of words with their meanings.
 * Every outside value passes through escapeHtml before it is joined into the markup. The outline
 * is built in order: outlineEntry makes each entry's pair of divs, and outlinePart wraps the
 * joined entries between the toggling script and a closing script that lays out the layers.
 */
#include "PageParts.h"

namespace pageparts {

namespace {

// Marks where outlinePart drops the entries; it is swapped for them only after the wrapper is
// assembled.
const QString kPlaceholder = QStringLiteral("MUSTBUREPLACE");

// Two object models: one with page layers (document.layers), one with an all-elements
// collection (document.all, or any standard page with getElementById).
const QString kOutlineScript = QStringLiteral(
    "<script language='JavaScript'>"
    "var NS4 = (document.layers) ? true : false;"
    "var IE4 = !NS4;"
    "if (NS4) {document.write(\"<style type='text/css'>.parent {position:absolute; visibility:visible}"
    ".child {position:absolute; visibility:visible}.regular {position:absolute; visibility:visible}</style>\");}"
    "else {document.write(\"<style type='text/css'>.child {display:none}</style>\");}"
    "function getIndex(el) {var ind = null;for (var i = 0; i < document.layers.length; i++) "
    "{if (document.layers[i].id == el) {ind = i; break;}}return ind;}"
    "function arrange() {var nextY = document.layers[firstInd].pageY + document.layers[firstInd].document.height;"
    "for (var i = firstInd + 1; i < document.layers.length; i++) {var whichEl = document.layers[i];"
    "if (whichEl.visibility != 'hide') {whichEl.pageY = nextY; nextY += whichEl.document.height;}}}"
    "function initIt() {if (NS4) {for (var i = 0; i < document.layers.length; i++) {var whichEl = document.layers[i];"
    "if (whichEl.id.indexOf('Child') != -1) whichEl.visibility = 'hide';}arrange();}"
    "else {var divs = document.getElementsByTagName('div');for (var i = 0; i < divs.length; i++) "
    "{if (divs[i].className == 'child') divs[i].style.display = 'none';}}}"
    "function expandIt(el) {if (NS4) {var whichEl = eval('document.' + el + 'Child');"
    "whichEl.visibility = (whichEl.visibility == 'hide') ? 'show' : 'hide';arrange();}"
    "else {var whichEl = document.getElementById(el + 'Child');"
    "whichEl.style.display = (whichEl.style.display == 'block') ? 'none' : 'block';}}"
    "window.onload = initIt;"
    "</script>");

}  // namespace

// The ampersand is replaced first so that entities made by the later steps are not escaped again:
// "a<b" gives "a&lt;b", whereas escaping & last would turn that into "a&amp;lt;b". The argument is
// a copy, changed in place and returned.
QString escapeHtml(QString text) {
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(u'\'', QStringLiteral("&#39;"));
}

// The pieces join into the closing tag "</a> ".
QString wordListLink(const QString& xmlPath) {
    return QStringLiteral("<a href='") + escapeHtml(xmlPath) + QStringLiteral("'  target='_blank'> 词汇列表 <") +
           u'/' + QStringLiteral("a> ");
}

// The path goes into a single-quoted hidden field that the form's search function reads back and
// hands, with the typed word, to a scripting object; escapeHtml turns a quote in the path into
// &#39; so it cannot end the attribute.
QString searchForm(const QString& xmlPath) {
    return QStringLiteral(
               "<table width=75% border='1' align=center><tr><td bgcolor=#00CCFF><p align=center><font size=4>"
               "Wispen套装版</font></p><form name=novelsearch method='post' action=''>"
               "<input type=hidden name=xmlpath value='") +
           escapeHtml(xmlPath) +
           QStringLiteral(
               "'>"
               "<p align=left><font size=2> 请输入要查询的中文或是英文单词</font>"
               "<input type='text' name='textinput' >"
               "<input type='radio' name='radiobutton1'  checked>英查中"
               "<input type='radio' name='radiobutton2'  >中查英<input type='button' name='Button' "
               "value='Search Word' onclick='search()'>"
               "<p> <TEXTAREA title='Search' id='txtSearchWord' rows='4' cols='60' onclick=search readonly> "
               "</TEXTAREA></p>"
               "</form></td></tr></table>"
               "<script language='jscript'>function search(){alert('search()');"
               "var translator = new ActiveXObject('Mirelight.clsTamsynTransLate');"
               "var xpath=novelsearch.xmlpath.value;"
               "var xword=novelsearch.textinput.value;"
               "if(translator != null){ "
               "translator.Search(xword, xpath, true);"
               "}"
               "}</script>");
}

QString banner() {
    return QStringLiteral(
        "<table width=800 border=1 align=center bgcolor=#00CCFF><tr><td width=31%><div align=center>Wispen套装版"
        "</div></td><td width=41%>版本号码：v5.1.1 a</td></tr></table>");
}

// The ids pair up through `k`: with k = 3 the word sits in div KB3Parent, whose "+" link calls
// expandIt('KB3'), and that toggles div KB3Child holding the text.
QString outlineEntry(int k, const QString& word, const QString& text) {
    const QString n = QString::number(k);
    return QStringLiteral("<div id='KB") + n + QStringLiteral("Parent' class='parent'><a href='#jiben") + n +
           QStringLiteral("' onclick=\"expandIt('KB") + n + QStringLiteral("'); return false\" >+</a>") +
           escapeHtml(word) + QStringLiteral("</div><div id='KB") + n + QStringLiteral("Child' class='child'>") +
           escapeHtml(text) + QStringLiteral("</div><br>");
}

// The closing script starts the layer layout at KB1Parent, so under the layer model the first
// entry must carry k = 1.
QString outlinePart(const QString& entries) {
    QString part = QStringLiteral("<table width='780' border='0' cellspacing='0' cellpadding='0'>") + kOutlineScript +
                   kPlaceholder +
                   QStringLiteral("<script language='JavaScript'>if (NS4) {firstEl = 'KB1Parent';firstInd = "
                                  "getIndex(firstEl);arrange();}</script></table>");
    // Only the one marker in the assembled wrapper is replaced; the inserted entries are not
    // searched again.
    return part.replace(kPlaceholder, entries);
}

}  // namespace pageparts
