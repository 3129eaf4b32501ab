#include "game/ui_effects/typewriter.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

std::size_t utf8_char_length(const std::string& s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    std::size_t len = 1;
    while (len < n && i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
    return len;
}

// --- AutoType -----------------------------------------------------------------------------

void AutoType::on_first_run() {
    // Captured once: later changes to the label from outside are typed over by the next cycle.
    message = Typer->text();
    Typer->set_text({});
    if (AutoPlay) StartTyping();
}

void AutoType::StartTyping() {
    Typer->game_object().set_active(true);
    Typer->set_text({});
    // A cycle that is still running keeps going beside the new one.
    start_routine(TypeText());
}

void AutoType::StopTyping() {
    stop_all_routines();
    Typer->game_object().set_active(false);
}

engine::Routine AutoType::TypeText() {
    Typer->set_text("_");
    co_await engine::wait_seconds(0.2);
    for (int i = 0; i < 8; ++i) {
        Typer->set_text(i % 2 == 0 ? "" : "_");
        co_await engine::wait_seconds(0.2);
    }
    Typer->set_text({});
    // Letters are appended in place: typing allocates nothing once the label has room.
    Typer->text_.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const std::size_t len = utf8_char_length(message, i);
        Typer->text_.append(message, i, len);
        i += len;
        co_await engine::next_frame();
        co_await engine::wait_seconds(letterPause);
    }
    co_await engine::wait_seconds(5);
    StartTyping();
}

// --- the PlayText family ------------------------------------------------------------------

void PlayTextBase::on_enabled() {
    txt = get_component<engine::Text>();
    if (!txt) {
        engine::log::error(std::string(type_name()) + " on " + game_object().path() + " needs a Text on its own object");
        return;
    }
    // Read anew on each enabling: a typing cut short becomes the whole text of the next one.
    story = txt->text();
    // Emptied in place, keeping its room, so typing appends without allocating.
    txt->text_.clear();
    start_routine(PlayText());
}

engine::Routine PlayTextBase::PlayText() {
    for (std::size_t i = 0; i < story.size();) {
        // Only the own object is asked; the sound itself may sit elsewhere.
        if (get_component<engine::AudioSource>() && TypingSound) TypingSound->play();
        const std::size_t len = utf8_char_length(story, i);
        txt->text_.append(story, i, len);
        i += len;
        co_await engine::wait_seconds(0.07);
    }
    on_text_complete();
}

void TextWritingScript::on_text_complete() {
    if (StartButton) StartButton->set_active(true);
}

void TextWritingScript::on_disabled() {
    // The button shows only after a complete typing.
    if (StartButton) StartButton->set_active(false);
}

void writeTextOnLevelCOmplete::on_text_complete() {
    if (Ins) Ins->set_active(false);
    if (MainScreen) MainScreen->set_active(true);
}

void WtireTextScript::on_text_complete() { game_object().set_active(false); }

} // namespace game
