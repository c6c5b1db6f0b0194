tarvex_fuzzer(xml SOURCES fuzz_xml.cpp LIBS tarvex_platform)
