#pragma once
// tarnlow's drawing commands: a page into a PNG, pages into a PDF, drawn by the page view
// itself on Qt's offscreen platform, so they need no display.
#include <QStringList>

class HeadlessReader;

namespace pageoutput {

bool isDrawingCommand(const QString& command);
// Sets up the platform (offscreen, scale) and the application, then runs the command.
int main(int argc, char** argv);
// `args` are the arguments after the program name, starting with the command.
int run(HeadlessReader& reader, const QStringList& args);

}  // namespace pageoutput
