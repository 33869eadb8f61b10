#pragma once
// A test program that draws needs an application object, on the offscreen platform, for all its
// tests: each such program registers this environment once.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace swftest {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace swftest
