# filled in by the word library engine
