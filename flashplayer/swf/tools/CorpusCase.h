#pragma once
// One folder of the shared regression corpus: its movie, how long it plays (test.toml), the trace it
// must print (output.txt) and the pictures it must draw, each within the folder's own tolerance.
#include <QString>
#include <QStringList>

#include <vector>

namespace swf {

class CorpusCase {
public:
    struct Picture {
        QString name;       // `NAME.expected.png` beside the movie
        int trigger = -1;   // the frame it is taken after; -1: the last
        int tolerance = 0;  // per colour channel
        int maxOutliers = 0;
    };
    struct Outcome {
        bool opened = false;
        QString error;                // why the movie or its settings could not be read
        bool traceChecked = false;    // the folder expects some trace
        bool tracePassed = false;
        QStringList traced;
        int pictures = 0;
        int picturesPassed = 0;       // within the folder's tolerance
        int picturesNear = 0;         // within 5 % of their pixels
    };

    // Reads the folder's settings; `error` says what is wrong with them.
    static CorpusCase load(const QString& folder, QString* error = nullptr);
    Outcome run() const;

    QString folder;
    int frames = 1;
    bool knownFailure = false;
    std::vector<Picture> pictures;
};

}  // namespace swf
