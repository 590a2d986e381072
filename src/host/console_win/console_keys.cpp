// Console input records to PC Keys: the scan code and the ENHANCED_KEY bit say which key it was,
// the shift states and the console's character say what it typed.
#include "host/console_win/console_keys.h"

#include "host/pc/pc.h"

namespace morvel {

void keys_of_record(const INPUT_RECORD& record, std::vector<Key>& out) {
    if (record.EventType != KEY_EVENT) return;
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    if (!event.bKeyDown) return;
    const DWORD state = event.dwControlKeyState;
    pc::Held held;
    held.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    held.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    // The console names a keypad key by what it does now: a digit with Num Lock on, unless Shift
    // turned it back into a moving key, as the BIOS did.
    const WORD vk = event.wVirtualKeyCode;
    held.keypad_digits = (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL;
    const pc::Press press =
        pc::map_scan(static_cast<uint8_t>(event.wVirtualScanCode), (state & ENHANCED_KEY) != 0, held);
    Key key = 0;
    if (press.kind == pc::Kind::key) {
        key = press.key;
    } else if (press.kind != pc::Kind::none || !pc::typed_key(event.uChar.UnicodeChar, key)) {
        return;
    }
    for (WORD i = 0; i < (event.wRepeatCount > 0 ? event.wRepeatCount : 1); ++i) out.push_back(key);
}

}  // namespace morvel
