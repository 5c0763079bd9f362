/*
 * Turns change notices from a counted storage into models in the scene. Injection supplies the
 * item database and binds the storage found on the node; from then on a notice adds a model, drops
 * the newest one, or clears the list and looks up the new item type. The storage's count is not
 * changed here: the list of models follows the notices. When a stack is linked, new models pass to
 * it and are not destroyed from here. A small companion class logs a line for each notice.
 */
#include "items/StorageRenderer.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "items/ItemDatabase.h"
#include "items/Transportable.h"

namespace {
IItemStorage* StorageOn(const engine::Node* node) {
    return node ? node->GetComponent<IItemStorage>() : nullptr;
}
}  // namespace

void StorageRenderer::Construct(Ostravine::GameName::ItemDatabase& itemDatabase) {
    _itemDatabase = &itemDatabase;
    Initialize(OwnStorage());
}

// A set override wins outright: if that node carries no storage the result is null, with no
// fallback to the renderer's own node.
IItemStorage* StorageRenderer::OwnStorage() const {
    return overrideStorage ? StorageOn(overrideStorage.Get()) : StorageOn(&GetNode());
}

void StorageRenderer::Initialize(IItemStorage* storage) {
    if (!storage) {
        SetEnabled(false);
        return;
    }
    // One subscription per storage: a second one would make two models, and two stacked items, of
    // every counted one.
    if (_storage.Get() == storage) {
        return;
    }
    // Must run before `_storage` is overwritten, since it unsubscribes through that reference.
    LetGo();
    _storage = storage;
    SetEnabled(true);
    if (!grid) {
        grid = GetNode().GetComponent<engine::Grid>();
    }
    storage->OnStorageChanged().Subscribe(this, &StorageRenderer::OnStorageChanged);
    // Treated as a type change, so models of the former storage are forgotten and the item and
    // cell size come from the new one.
    OnItemTypeChanged();
}

void StorageRenderer::LetGo() {
    if (IItemStorage* previous = _storage.Get()) {
        previous->OnStorageChanged().Unsubscribe(this, &StorageRenderer::OnStorageChanged);
    }
    _storage.Reset();
}

void StorageRenderer::OnStorageChanged(StorageChangeType changeType) {
    switch (changeType) {
        case StorageChangeType::ItemAdded:
            AddItem();
            break;
        case StorageChangeType::ItemRemoved:
            RemoveItem();
            break;
        case StorageChangeType::ItemType:
            OnItemTypeChanged();
            break;
    }
}

void StorageRenderer::AddItem() {
    if (!_item) {
        engine::LogError("StorageRenderer on " + GetNode().Name() + " has no item to show");
        return;
    }
    auto made = engine::Instantiate(_item->staticPrefab, GetNode().GetScene(), &GetNode());
    if (!made) {
        engine::LogError("StorageRenderer on " + GetNode().Name() + ": " + made.Error().ToString());
        return;
    }
    engine::Node& model = *made.Value();
    itemList.emplace_back(model);
    // The entry is already in the list, so the first model gets index 0. A linked stack that
    // accepts the model below places it again under its own parent.
    model.SetLocalPosition(GetPosition(static_cast<int>(itemList.size()) - 1));
    if (TransportableStorage* stack = transportableStorage.Get()) {
        if (auto* item = model.GetComponent<Transportable>()) {
            stack->Receive(item);
        } else {
            engine::LogError("StorageRenderer on " + GetNode().Name() + ": " + _item->staticPrefab.Path() +
                             " has no Transportable to stack");
        }
    }
}

// A model handed to a linked stack is that stack's item (it may be on the vampire's back or in the air
// by now), so the renderer only lets go of it; destroying it would lose blood that money still counts.
void StorageRenderer::RemoveItem() {
    // A model that could not be made left no entry, so a removal can find the list empty.
    if (itemList.empty()) {
        return;
    }
    engine::Node* newest = itemList.back().Get();
    if (newest && !transportableStorage) {
        GetWorld().Destroy(*newest);
    }
    itemList.pop_back();
}

void StorageRenderer::OnItemTypeChanged() {
    // Runs before the early return, so old models are dropped even when no database or storage is
    // there to supply a new item.
    ForgetModels();
    const IItemStorage* storage = _storage.Get();
    if (!_itemDatabase || !storage) {
        return;
    }
    _item = &_itemDatabase->GetItem(storage->GetItemType());
    UpdateGrid(_item->Size);
}

// Models handed to a stack are the stack's items now (carried, paid, saved); only the ones this
// renderer still shows itself are destroyed.
void StorageRenderer::ForgetModels() {
    for (auto it = itemList.rbegin(); it != itemList.rend(); ++it) {
        engine::Node* model = it->Get();
        if (model && !transportableStorage) {
            GetWorld().Destroy(*model);
        }
    }
    itemList.clear();
}

void StorageRenderer::UpdateGrid(const glm::vec3& size) {
    if (engine::Grid* cells = grid.Get()) {
        cells->SetCellSize(size);
    }
}

engine::TemplateRef StorageRenderer::demoBox() const {
    return _item ? _item->staticPrefab : engine::TemplateRef();
}

// Fills a row along x, then the next row along z, then a floor up in y. With 3 rows and 3 cols,
// index 5 lands in cell (2, 0, 1) and index 10 in (1, 1, 0). Zero or negative settings count as 1,
// which keeps the divisions valid; without a grid the items form a column one unit apart.
glm::vec3 StorageRenderer::GetPosition(int index) const {
    const int perRow = std::max(rows, 1);
    const int perFloor = perRow * std::max(cols, 1);
    const glm::ivec3 cell(index % perRow, index / perFloor, (index / perRow) % std::max(cols, 1));
    const engine::Grid* cells = grid.Get();
    return cells ? cells->GetCellCenterLocal(cell) : static_cast<float>(index) * engine::kUp;
}

void StorageRenderer::OnDestroy() {
    LetGo();
}

void StorageRenderer::Describe(engine::TypeInfo<StorageRenderer>& t) {
    t.Field("transportableStorage", &StorageRenderer::transportableStorage)
        .Field("overrideStorage", &StorageRenderer::overrideStorage)
        .Field("grid", &StorageRenderer::grid)
        .Field("rows", &StorageRenderer::rows)
        .Field("cols", &StorageRenderer::cols)
        .Inject(&StorageRenderer::Construct);
}

// ---- StorageRendererBug ------------------------------------------------------------

void StorageRendererBug::Start() {
    IItemStorage* storage = overrideStorage ? StorageOn(overrideStorage.Get()) : StorageOn(&GetNode());
    if (storage) {
        // Remembered so that OnDestroy unsubscribes from this same storage, wherever the override
        // points by then.
        _watched = storage;
        storage->OnStorageChanged().Subscribe(this, &StorageRendererBug::OnStorageChanged);
    }
}

void StorageRendererBug::OnStorageChanged(StorageChangeType) {
    engine::Log("<color=red> ERROR </color>");
}

void StorageRendererBug::OnDestroy() {
    if (IItemStorage* storage = _watched.Get()) {
        storage->OnStorageChanged().Unsubscribe(this, &StorageRendererBug::OnStorageChanged);
    }
}

void StorageRendererBug::Describe(engine::TypeInfo<StorageRendererBug>& t) {
    t.Field("overrideStorage", &StorageRendererBug::overrideStorage);
}
