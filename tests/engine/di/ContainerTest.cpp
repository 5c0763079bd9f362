/*
 * Checks how a container maps types to instances: lookup through its parents, refusal of
 * duplicates, error messages and lifetime. Objects passed to Bind or BindInstance still belong to
 * the test, while those made by Emplace belong to the container and are freed with it. TryResolve
 * answers null for an unbound type, where Resolve throws with the name of whoever asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/testing/TestWorld.h"

using engine::di::Container;
using engine::di::DuplicateBinding;
using engine::di::MissingBinding;

namespace {

struct ISaveStore {
    virtual ~ISaveStore() = default;
    virtual int Version() const = 0;
};

struct FileSaveStore : ISaveStore {
    int Version() const override { return 7; }
};

// Writes a line when it is destroyed, so a test can read the order of release; the journal must
// outlive the container that owns it.
struct CountingService {
    explicit CountingService(std::vector<std::string>& journal, std::string id)
        : journal(&journal), id(std::move(id)) {}
    ~CountingService() { journal->push_back("free " + id); }
    std::vector<std::string>* journal;
    std::string id;
};

// A type of its own with the same behaviour, since one container accepts only one binding per
// type.
struct LaterCounter : CountingService {
    using CountingService::CountingService;
};

struct Manager : engine::Component {};

}  // namespace

TEST(Container, ResolvesOwnBindingsFirstThenTheParentChain) {
    FileSaveStore projectStore;
    FileSaveStore sceneStore;
    Container project;
    // The same object is bound twice, under the interface and under its own type; neither binding
    // implies the other.
    project.Bind<ISaveStore>(projectStore);
    project.BindInstance(projectStore);
    // Parents are declared before their children, and so destroyed after them.
    Container scene(&project);
    Container nested(&scene);

    EXPECT_EQ(nested.TryResolve<ISaveStore>(), &projectStore);
    EXPECT_EQ(&nested.Resolve<FileSaveStore>("test"), &projectStore);
    // Asks this container alone, so the parent's binding does not count.
    EXPECT_FALSE(scene.HasOwnBinding<ISaveStore>());

    scene.Bind<ISaveStore>(sceneStore);  // a child's binding hides its parent's
    EXPECT_EQ(nested.TryResolve<ISaveStore>(), &sceneStore);
    // A binding made in the child is not seen from its parent.
    EXPECT_EQ(project.TryResolve<ISaveStore>(), &projectStore);
    // Asking for the const type finds the binding made for the plain one.
    EXPECT_EQ(nested.TryResolve<const ISaveStore>(), &sceneStore);
}

TEST(Container, AnInterfaceBindingDoesNotBindTheConcreteType) {
    FileSaveStore store;
    Container container;
    container.Bind<ISaveStore>(store);
    EXPECT_EQ(container.Resolve<ISaveStore>("test").Version(), 7);
    EXPECT_EQ(container.TryResolve<FileSaveStore>(), nullptr);
}

TEST(Container, MissingBindingNamesTheRequesterAndTheReadableType) {
    Container parent;
    Container container(&parent);
    // Caught by hand because the text of the error is what matters; the empty parent shows that
    // the whole chain was searched first.
    try {
        container.Resolve<ISaveStore>("GameManager on 'Managers'");
        FAIL() << "Resolve of an unbound type returned";
    } catch (const MissingBinding& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("GameManager on 'Managers'"), std::string::npos) << message;
        EXPECT_NE(message.find("(anonymous namespace)::ISaveStore"), std::string::npos) << message;
    }
}

TEST(Container, BindingATypeTwiceInOneContainerIsRefusedAndKeepsTheFirst) {
    FileSaveStore first;
    FileSaveStore second;
    Container container;
    container.Bind<ISaveStore>(first);
    try {
        container.Bind<ISaveStore>(second);
        FAIL() << "a second binding was accepted";
    } catch (const DuplicateBinding& error) {
        EXPECT_NE(std::string(error.what()).find("ISaveStore is bound twice"), std::string::npos)
            << error.what();
    }
    // The refused call must leave the first binding as it was.
    EXPECT_EQ(container.TryResolve<ISaveStore>(), &first);
}

TEST(Container, EmplacedInstancesAreOwnedAndFreedLastFirst) {
    std::vector<std::string> journal;
    {
        Container container;
        CountingService& made = container.Emplace<CountingService>(journal, "a");
        EXPECT_EQ(container.TryResolve<CountingService>(), &made);
        container.Emplace<LaterCounter>(journal, "b");
        // The instance is built before the binding is refused, so it has to be freed at once; its
        // line appears while "a" is still bound.
        EXPECT_THROW(container.Emplace<CountingService>(journal, "duplicate"), DuplicateBinding);
        EXPECT_EQ(journal, std::vector<std::string>{"free duplicate"});  // the refused one is not leaked
        EXPECT_EQ(container.Resolve<CountingService>("test").id, "a");
    }
    // Release runs against the order of creation, so "b" goes before "a" and could have used it to
    // the end.
    EXPECT_EQ(journal, (std::vector<std::string>{"free duplicate", "free b", "free a"}));
}

TEST(Container, ABoundSceneObjectReadsAsUnboundOnceDestroyed) {
    engine::testing::TestWorld world;
    engine::Node& node = world.CreateNode("Managers");
    Manager& manager = node.AddComponent<Manager>();
    Container container;
    container.BindInstance(manager);
    EXPECT_EQ(container.TryResolve<Manager>(), &manager);

    world.GetWorld().Destroy(node);
    world.Step();
    // The node is gone after the step, so the binding must answer null and not a stale pointer.
    EXPECT_EQ(container.TryResolve<Manager>(), nullptr);
    EXPECT_THROW(container.Resolve<Manager>("test"), MissingBinding);
}
