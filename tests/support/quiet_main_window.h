#pragma once

#include "app/ui/main_window.h"

namespace zentavo::testing {

// The main window without the two modal windows of its start-up, for tests and benchmarks
// of what happens after it.
class QuietMainWindow final : public MainWindow {
  public:
    using MainWindow::MainWindow;

    // The answer to the question for a race an earlier session left open, and the question.
    bool restoreAnswer = false;
    QString restoreQuestion;

  protected:
    void showOpeningScreen() override {}
    void showConfigurationDialog() override {}
    bool askToRestore(const QString& question) override {
        restoreQuestion = question;
        return restoreAnswer;
    }
};

}  // namespace zentavo::testing
