#pragma once

#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

// The tutorial's message panel: a step's text shows for `_textTime` seconds, a newer text replaces it
// and starts the time again, and the tutorial's hide request takes it away at once.
class FtueScreen : public engine::LogicComponent {
public:
    static constexpr float kDefaultTextTime = 5.f;

    void ShowMessage(const std::string& message);
    void HideMessage();

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<FtueScreen>& t);

private:
    engine::Sequence Co_ShowMessage();
    void SetPanelActive(bool active);
    std::string Where() const;

    engine::Ref<engine::Node> _ftueMessageScreen;
    engine::Ref<engine::Text> _messageText;
    float _textTime = kDefaultTextTime;  // s a message stays. [Limit: >= 0]
    engine::SequenceId _showing;
};
