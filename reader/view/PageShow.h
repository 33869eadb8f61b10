#pragma once
// Hands one page to the page view the way the main window shows a page: clear, every word
// and mark in order, then the page number (which draws the decoration), then the top.
#include "reader/core/PageCollection.h"
#include "reader/core/clsNovelValue.h"

class ctlTarnlow;

void showPage(ctlTarnlow& view, const PageCollection& page, int number);

// The reading window's sizes (11-point English, 150 twips between words), with meanings in
// the Chinese font and transcriptions both shown: how pages are drawn into files.
clsNovelValue drawingSettings();
