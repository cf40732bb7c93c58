#pragma once

#include "app/ui/main_window.h"

namespace zentavo::testing {

// The main window without the two modal windows of its start-up, for tests and benchmarks
// of what happens after it.
class QuietMainWindow final : public MainWindow {
  public:
    using MainWindow::MainWindow;

  protected:
    void showOpeningScreen() override {}
    void showConfigurationDialog() override {}
};

}  // namespace zentavo::testing
