tarvex_fuzzer(campaigns SOURCES fuzz_campaigns.cpp LIBS tarvex_campaigns)
