#pragma once
// The tool bar pictures of the browser, drawn at run time, numbered as the buttons use them.
#include <QIcon>

QIcon toolIcon(int picture);
