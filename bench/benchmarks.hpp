/*
 * Declares the argument-free calls through which a program registers its benchmark groups.
 */
#pragma once

namespace casebook::bench {

void registerFrameBenchmarks();
void registerSceneBenchmarks();
void registerPlayThroughBenchmarks();

}  // namespace casebook::bench
