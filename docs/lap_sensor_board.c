/* A light-gate lap sensor for Zentavo on a small microcontroller board (not built here).
 * The gate's output pulls GATE_PIN low while the beam is broken; every break sends
 * "PASS <micros>" over USB serial at 115200 baud. The board ignores breaks within 50 ms of
 * the last (Zentavo does too). Replace the four board calls with your board's own. */
#include <stdint.h>
#include <stdio.h>

#define GATE_PIN 2
#define BOUNCE_MICROS 50000u

extern void serial_begin(unsigned long speed); /* the board's USB serial */
extern void serial_write(const char *text);
extern int pin_is_low(int pin);
extern uint32_t micros(void); /* the board's microsecond counter, wrapping at 2^32 */

int main(void) {
    char line[24];
    uint32_t last_pass = 0;
    int beam_was_broken = 0;
    serial_begin(115200);
    for (;;) {
        const int beam_broken = pin_is_low(GATE_PIN);
        const uint32_t now = micros();
        if (beam_broken && !beam_was_broken && (uint32_t)(now - last_pass) >= BOUNCE_MICROS) {
            last_pass = now;
            snprintf(line, sizeof line, "PASS %lu\n", (unsigned long)now);
            serial_write(line);
        }
        beam_was_broken = beam_broken;
    }
}
