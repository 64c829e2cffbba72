// Starts MPI once for the whole test binary (a one-process run) and shuts it
// down at the end, unless a test has already done so.
#include <gtest/gtest.h>
#include <mpi.h>

namespace {

class MpiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        int initialized = 0;
        MPI_Initialized(&initialized);
        if (initialized == 0) MPI_Init(nullptr, nullptr);
    }
    void TearDown() override {
        int initialized = 0;
        int finalized = 0;
        MPI_Initialized(&initialized);
        MPI_Finalized(&finalized);
        if (initialized != 0 && finalized == 0) MPI_Finalize();
    }
};

[[maybe_unused]] ::testing::Environment* const mpi_environment =
    ::testing::AddGlobalTestEnvironment(new MpiEnvironment);

}  // namespace
