// A child process for the tests that end the browser's process: it only
// waits to be ended, and gives up after a minute so none is left behind.

#include <chrono>
#include <thread>

int main() {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
