#pragma once
// Typewriter texts: a label's text appears letter by letter. Each component reads the text the
// label holds when it starts, empties the label and writes the text back through a routine.
//
//   AutoType                  blinks a "_" cursor, types, waits 5 s and starts over
//   TextWritingScript         types on each enabling, then shows StartButton
//   writeTextOnLevelCOmplete  types on each enabling, then swaps panel Ins for MainScreen
//   WtireTextScript           types on each enabling, then deactivates its own object
//
// Characters are whole UTF-8 characters, so a label never shows half of one.

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace game {

class AutoType : public engine::Component {
public:
    float letterPause = 0.1f;
    std::string message;
    engine::Ref<engine::Text> Typer;
    bool AutoPlay = false;

    void StartTyping();
    void StopTyping();
    engine::Routine TypeText();

    void on_first_run() override;
};

// The three that type once per enabling, with a typing sound, and differ only in what
// happens when the text is complete.
class PlayTextBase : public engine::Component {
public:
    engine::Ref<engine::Text> txt;
    std::string story;
    engine::Ref<engine::AudioSource> TypingSound;

    engine::Routine PlayText();

    void on_enabled() override;

protected:
    virtual void on_text_complete() = 0;
};

class TextWritingScript : public PlayTextBase {
public:
    engine::Ref<engine::GameObject> StartButton;

    void on_disabled() override;

protected:
    void on_text_complete() override;
};

class writeTextOnLevelCOmplete : public PlayTextBase {
public:
    engine::Ref<engine::GameObject> MainScreen;
    engine::Ref<engine::GameObject> Ins;

protected:
    void on_text_complete() override;
};

class WtireTextScript : public PlayTextBase {
protected:
    void on_text_complete() override;
};

// Bytes of the UTF-8 character that starts at s[i] (1 for a stray byte), never past the end.
std::size_t utf8_char_length(const std::string& s, std::size_t i);

} // namespace game
