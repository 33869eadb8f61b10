#pragma once
// Hands one page to the page view the way the main window shows a page: clear, every word
// and mark in order, then the page number (which draws the decoration), then the top.
#include "reader/core/PageCollection.h"

class ctlTarnlow;

void showPage(ctlTarnlow& view, const PageCollection& page, int number);
