#pragma once
// The small pictures of the about, tip and splash windows, drawn at run time.
#include <QPixmap>

QPixmap bookPicture(int size);  // an open book with a Chinese and an English page
QPixmap bulbPicture(int size);  // a light bulb
